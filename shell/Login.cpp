/*
 * Runs the login dialog. On a show the program causes, FormShow loads the server's account sets
 * into cdsbillselect, fills the grid and puts back the user code kept in log/Login.ini.
 * Button1Click checks the fields, lets PasswordWait hold back the try, and makes the highlighted
 * set current, both in the global acc* values and in the data module. It then compares the typed
 * password with the stored hashes of the users with that name. On success, loadlogin copies the
 * user's and the set's values into the globals; on any failure, AccountSetState puts the earlier
 * set back. The workstation login delay is told of each outcome: failed, succeeded or unchecked.
 */
#include "Login.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "IniFile.h"
#include "LoginDelay.h"
#include "Messages.h"
#include "OwnFile.h"
#include "PanelStatusBar.h"
#include "PasswordHash.h"
#include "PasswordWait.h"
#include "PrintSettings.h"
#include "frmconst.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A table that hands its key presses to a handler first; a key the handler
// turns into the null character is spent.
class KeyPressTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // The handler receives the key by reference; setting it to null stops the base table from
    // handling it.
    std::function<void(QChar &)> onKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Keys with no text, such as the arrows, go straight to the base table, so grid navigation
        // is untouched; Enter is passed on as a carriage return.
        if (onKeyPress && (enter || !event->text().isEmpty())) {
            QChar key = enter ? QChar('\r') : event->text().at(0);
            onKeyPress(key);
            if (key.isNull()) return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

// For each grid column: the field read from cdsbillselect, the header title and the starting
// width.
const struct {
    const char *field;
    const char *title;
    int width;
} gridColumns[] = {{"accname", "帐套名", 125}, {"DBname", "数据库名", 76}, {"remark", "帐套说明", 126}};

void errorBox(const QString &text) { showMessage(MsgKind::Error, QString(), text); }

// The account set that is current, kept while another one is tried.
struct AccountSetState {
    // The members copy the globals when the object is built, so declaring one snapshots the
    // current set before Button1Click overwrites them.
    int fid = accfid;
    QString name = accname;
    QString dbname = accdbname;
    QString remark = accremark;

    // Gives up the set tried, puts the kept values back and makes their database current again.
    void restore() const {
        // Runs while accdbname still names the set that was tried, so it is that set which is
        // given up, before the globals return to the kept ones.
        rmtDM->loginended(accdbname, false);
        accfid = fid;
        accname = name;
        accdbname = dbname;
        accremark = remark;
        // A failure to reopen is only shown, because restore itself runs on failure paths and
        // inside handlers.
        try {
            rmtDM->OpenindicatinnDB(dbname);
        } catch (const DbError &e) {
            errorBox(e.message());
        }
    }
};

// Searches the owner's children for the status bar named statusbar1, in any letter case; with no
// owner or no match it gives null, and loadlogin then writes no status text.
PanelStatusBar *ownerStatusBar(QWidget *owner) {
    if (!owner) return nullptr;
    for (auto *bar : owner->findChildren<PanelStatusBar *>())
        if (bar->objectName().compare("statusbar1", Qt::CaseInsensitive) == 0) return bar;
    return nullptr;
}
}

TfrmLogin::TfrmLogin(QWidget *owner)
    : TfrmNormalForm(owner), GroupBox1(new QGroupBox(QStringLiteral("用户信息"), panel3)),
      Label1(new QLabel(QStringLiteral("用户名"), GroupBox1)), Edit1(new QLineEdit(GroupBox1)),
      Label2(new QLabel(QStringLiteral("密码"), GroupBox1)), Edit2(new QLineEdit(GroupBox1)),
      GroupBox2(new QGroupBox(QStringLiteral("选择帐套"), panel3)), DBGridEh1(new KeyPressTable(GroupBox2)),
      cdsbillselect(new ClientDataSet(this)), ClientDataSet1(new ClientDataSet(this)),
      wait_(std::make_unique<PasswordWait>(Button1)) {
    setObjectName("frmLogin");
    setWindowTitle(QStringLiteral("用户登录"));
    setFixedSize(487, 300);  // a fixed border, as the dialog is laid out
    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet("lineedit-password-character: 79");  // every character shown as "O"
    for (QLineEdit *edit : {Edit1, Edit2}) bindFocusColouring(edit);
    Button1->setDefault(false);

    auto *user = new QGridLayout(GroupBox1);
    user->addWidget(Label1, 0, 0);
    user->addWidget(Edit1, 0, 1);
    user->addWidget(Label2, 1, 0);
    user->addWidget(Edit2, 1, 1);

    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setColumnCount(int(std::size(gridColumns)));
    for (int c = 0; c < int(std::size(gridColumns)); ++c) {
        auto *title = new QTableWidgetItem(QString::fromUtf8(gridColumns[c].title));
        title->setTextAlignment(Qt::AlignCenter);
        DBGridEh1->setHorizontalHeaderItem(c, title);
        DBGridEh1->setColumnWidth(c, gridColumns[c].width);
    }
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette colours = DBGridEh1->palette();  // the selection stays visible without the focus
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    DBGridEh1->setPalette(colours);
    // DBGridEh1 is declared as a QTableWidget but was built as a KeyPressTable, so the cast
    // reaches its key hook.
    static_cast<KeyPressTable *>(DBGridEh1)->onKeyPress = [this](QChar &key) { DBGridEh1KeyPress(key); };
    // Keeps the dataset's current record on the highlighted row, so Button1Click reads the set the
    // user picked; table row r is record r + 1.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < cdsbillselect->RecordCount()) cdsbillselect->setRecNo(row + 1);
    });
    auto *list = new QVBoxLayout(GroupBox2);
    list->addWidget(DBGridEh1);

    auto *client = new QVBoxLayout(panel3);
    client->addWidget(GroupBox1);
    client->addWidget(GroupBox2, 1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, DBGridEh1);
    Edit1->setFocus();
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    // Only a show the program causes reloads; a show from the window system, such as restoring a
    // minimised window, keeps the grid and the typed name.
    if (!event->spontaneous()) {
        Edit1->setFocus();
        FormShow();
    }
}

void TfrmLogin::FormShow() {
    try {
        cdsbillselect->setData(rmtDM->getaccountsets());
        baccsetsloaded = true;
    } catch (const std::exception &) {
        errorBox(QStringLiteral("数据套帐不存在!"));
        baccsetsloaded = false;
        return;
    }
    fillgrid();
    // A refused settings file is named; the login goes on without the user kept there.
    try {
        Edit1->setText(IniFile(GetAppSubDir("log") + "Login.ini").ReadString("Login", "Usercode", ""));
    } catch (const OwnFileRefused &e) {
        errorBox(QString::fromUtf8(e.what()));
    }
}

void TfrmLogin::fillgrid() {
    DBGridEh1->setRowCount(cdsbillselect->RecordCount());
    for (int c = 0; c < int(std::size(gridColumns)); ++c) {
        // A field that cdsbillselect lacks (index below 0) leaves its whole column blank.
        const int field = cdsbillselect->fieldIndex(gridColumns[c].field);
        for (int r = 0; r < cdsbillselect->RecordCount(); ++r)
            DBGridEh1->setItem(r, c, new QTableWidgetItem(field < 0 ? QString()
                                                                     : cdsbillselect->valueAt(r, field).toString()));
    }
    // setCurrentCell raises currentCellChanged, which also sets record 1, so the record and the
    // highlighted row agree from the start.
    cdsbillselect->First();
    if (cdsbillselect->RecordCount() > 0) DBGridEh1->setCurrentCell(0, 0);
}

void TfrmLogin::DBGridEh1KeyPress(QChar &Key) {
    if (Key != QChar('\r')) return;
    Button1->setFocus();
    Key = QChar();  // spent here: it must not press the button it moved to
}

void TfrmLogin::Button1Click() {
    // With no list of sets loaded there is nothing to log into, so the try ends at once.
    if (!baccsetsloaded) {
        errorBox(QStringLiteral("数据库帐套不存在☹! "));
        return;
    }
    if (Edit1->text().isEmpty()) {
        errorBox(QStringLiteral("没有输入登录名称！"));
        Edit1->setFocus();
        setModalResultNone();
        return;
    }
    if (Edit2->text().isEmpty()) {
        errorBox(QStringLiteral("没有输入密码！"));
        Edit2->setFocus();
        setModalResultNone();
        return;
    }
    // An inactive or empty set list ends the try without a message.
    if (!cdsbillselect->Active() || cdsbillselect->IsEmpty()) return;
    // The wait comes after the field checks, so a held try still needs both fields; when the wait
    // ends, Button1 is pressed again and this method runs anew on whatever the fields then hold.
    if (wait_->waiting()) {
        setModalResultNone();
        return;
    }

    const AccountSetState previous;
    // The globals take the highlighted record's values before the database is opened, because
    // OpenindicatinnDB and holdaccountset work on accdbname.
    accfid = int(cdsbillselect->FieldByName("fid").AsInteger());
    accname = cdsbillselect->FieldByName("Accname").AsString();
    accdbname = cdsbillselect->FieldByName("Dbname").AsString();
    accremark = cdsbillselect->FieldByName("remark").AsString();
    try {
        rmtDM->OpenindicatinnDB(accdbname);
        rmtDM->holdaccountset(accdbname);
    } catch (const DbError &e) {
        // A database error means the password was never compared, so the delay counts the try as
        // unchecked rather than failed.
        workstationLoginDelay().unchecked();
        errorBox(e.message());
        previous.restore();
        return;
    }

    // The user is found by name; the stored hash is checked here, so the typed
    // password never reaches a statement. An unknown name is checked as long.
    bool found = false;
    try {
        // The query is by name alone; the hashes are collected in record order, so index i from
        // VerifyLoginPassword is record i + 1.
        ClientDataSet1->setData(rmtDM->getloginusers(Edit1->text()));
        QStringList hashes;
        for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
            hashes << ClientDataSet1->FieldByName("password").AsString();
        const qsizetype row = VerifyLoginPassword(hashes, Edit2->text());
        found = row >= 0;
        if (found) ClientDataSet1->setRecNo(int(row) + 1);  // the user's row, for the logged-in state
    } catch (const DbError &e) {
        workstationLoginDelay().unchecked();
        errorBox(e.message());
        previous.restore();
        return;
    }
    // The same message follows an unknown name and a wrong password.
    if (!found) {
        workstationLoginDelay().failed();
        showMessage(MsgKind::Plain, QString(), QStringLiteral("用户不存在"));
        previous.restore();
        return;
    }
    // Success is counted before the values load; if loadlogin or loginended then fails, the
    // earlier set is restored, but the delay has already recorded a success.
    workstationLoginDelay().succeeded();
    try {
        loadlogin();
        // The data module hears of the finished login only after the logged-in state is in place.
        rmtDM->loginended(accdbname, true);
    } catch (const DbError &e) {
        errorBox(e.message());
        previous.restore();
    }
}

void TfrmLogin::loadlogin() {
    const bool manager = ClientDataSet1->FieldByName("isadmin").AsBoolean();
    const int im = rmtDM->getsystemvalue("imbilltype");
    const int ex = rmtDM->getsystemvalue("exbilltype");
    const int month = rmtDM->getsystemvalue("monthid");
    const int sdots = rmtDM->getsystemvalue("spricedots");
    const int ddots = rmtDM->getsystemvalue("dpricedots");
    const int pid = int(rmtDM->GetID("pid"));
    const PrintSettings prints = readPrintSettings(accdbname);

    if (PanelStatusBar *bar = ownerStatusBar(parentWidget())) {
        bar->setPanelText(1, accname);
        bar->setPanelText(3, accdbname);
    }
    // The user name kept is the text as typed in Edit1.
    username = Edit1->text();
    bmanager = manager;
    imbilltype = im;
    exbilltype = ex;
    monthid = month;
    spricedots = sdots;
    dpricedots = ddots;
    curpid = pid;
    isloggedin = true;
    imbillprint = prints.imbillprint;
    exbillprint = prints.exbillprint;
}

// The flags are cleared first, so they are reset even when there is no data module; the account
// set is released only when rmtDM exists.
void endlogin() {
    isloggedin = false;
    bmanager = false;
    if (rmtDM) rmtDM->releaseaccountset();
}
