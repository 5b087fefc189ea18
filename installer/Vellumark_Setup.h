#pragma once
#include "InstallManifest.h"

#include <QDialog>
#include <QFileDevice>
#include <QMap>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// The installer's window: the agreement, the installation folder, and the
// installation that writes the program, its data and its launchers.
class TCSetup : public QDialog {
    Q_OBJECT
public:
    explicit TCSetup(QWidget *parent = nullptr);

    QString FilePath() const { return FFilePath; }
    void SetFilePath(const QString &value);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    // The steps of the installation; each throws on failure.
    void addvellumarkfile();
    void setupvlmdata();
    void writeDefaultSettings();
    void setupprtdata();
    void addprogramgroup();
    void adddesktopLink();

private:
    QWidget *buildTitleStrip();
    QWidget *buildAgreementPage();
    QWidget *buildInstallationPage();
    bool makeFolders();
    void installSteps();
    void announce(int position, const QString &text);
    // The path below the folder with its sub-folder as found there.
    QString located(const QString &relative) const;
    QString target(const QString &relative) const;
    // Writes a carried file below the folder, or beside it when the one there
    // is the user's; `finish` runs on the written file before it is recorded.
    // Gives the path written, below the folder.
    QString placeFile(const QString &relative, const QString &resource, QFileDevice::Permissions mode,
                      const std::function<void(const QString &)> &finish = {});
    void showKeptFiles();
    QString programFile() const;
    QString desktopLinkFile() const;

    QString FFilePath;
    bool finished_ = false;
    InstallManifest manifest_;
    QMap<QString, QString> folders_;  // the program's name of each sub-folder, the name found
    QList<std::pair<QString, QString>> kept_;  // the user's file, the installer's beside it
    QString sampleFile_;  // where the sample was written, below the folder

    QWidget *agreement_ = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QWidget *Panel5 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button5 = nullptr;
    QGroupBox *passwordGroup_ = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *Pbar = nullptr;
    QPlainTextEdit *Memo2 = nullptr;  // the files kept, on the last page
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
};
