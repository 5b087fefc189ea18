#pragma once
#include "AccountSetFileForm.h"

// Restores a backup file of the backup folder over the logged-in account set.
class TfrmDBRestore : public AccountSetFileForm {
    Q_OBJECT
public:
    explicit TfrmDBRestore(QWidget *owner = nullptr);

    QFileDialog *OpenDialog1;

protected:
    void Button1Click() override;
};
