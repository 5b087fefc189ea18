#pragma once
#include "AccountSetFileForm.h"

// Backs the logged-in account set up into a file of the backup folder.
class TfrmDBBackup : public AccountSetFileForm {
    Q_OBJECT
public:
    explicit TfrmDBBackup(QWidget *owner = nullptr);

    QFileDialog *SaveDialog1;

protected:
    void Button1Click() override;
};
