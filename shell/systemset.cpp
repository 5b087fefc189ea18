/*
 * Builds the system-parameter dialog as five tabs on Panel3 and edits them through data, which is
 * bound to the data module. FormCreate loads the data, the category tree and both grids. The first
 * show copies the loaded values, kept as Fshown, into the controls, and Button1Click hands both
 * Fshown and the current edits to data.save, which returns a message when something failed. The
 * style pictures and the parameter panel are kept centred by hand through an event filter that
 * reacts to resizes. Print templates are picked through OpenDialog1, a function member that runs a
 * TemplatePicker.
 */
#include "systemset.h"

#include "BillStylePicture.h"
#include "DataProcess.h"
#include "DataGrid.h"
#include "Messages.h"
#include "ShowModal.h"
#include "TemplatePicker.h"
#include "TreeImages.h"
#include "frmconst.h"
#include "rsnodeprocess.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("系统参数设置");

// The images of the category tree (ImageList1): a leaf and a folder, selected
// (2, 3) and not offered in pick dialogs (4, 5).
QList<QIcon> treeimages() {
    QList<QIcon> images;
    for (int i = 0; i < 6; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const bool folder = i % 2 == 1;
        // Indexes 4 and up are grey, 2 and 3 blue, and 0 and 1 the ordinary colour.
        const QColor colour = i >= 4 ? QColor(0xa0, 0xa0, 0xa0) : i >= 2 ? QColor(0x2a, 0x6f, 0xd0) : QColor(0xc0, 0x90, 0x30);
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        if (folder) {
            p.drawRect(1, 4, 13, 10);
            p.drawRect(1, 2, 6, 2);
        } else {
            p.setBrush(Qt::white);
            p.drawRect(3, 1, 10, 13);
            p.drawLine(5, 5, 11, 5);
            p.drawLine(5, 8, 11, 8);
        }
        images << QIcon(pixmap);
    }
    return images;
}

// The button group is handed back through the reference. Button ids equal the item indexes and go
// to row i / columns, column i % columns; with 3 items in 3 columns, all of them sit in row 0.
QGroupBox *radiogroup(const QString &title, const QStringList &items, int columns, QButtonGroup *&buttons,
                      QWidget *parent) {
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], group);
        button->setObjectName(QStringLiteral("%1Item%2").arg(title).arg(i));
        buttons->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    return group;
}
}

// data is bound to *rmtDM here, so the data module must exist when this dialog is built.
Tfrmsystemset::Tfrmsystemset(QWidget *owner) : TfrmBaseform(owner), data(*rmtDM) {
    setObjectName("frmsystemset");
    Button2->setText(QStringLiteral("放弃"));
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(billcategoriespage(), QStringLiteral("票据编号分类设置"));
    PageControl1->addTab(stylepage(false), QStringLiteral("入库单设置"));
    PageControl1->addTab(stylepage(true), QStringLiteral("出库单设置"));
    PageControl1->addTab(otherpage(), QStringLiteral("其它参数设置"));
    PageControl1->addTab(currencypage(), QStringLiteral("汇率设置"));
    auto *client = new QVBoxLayout(Panel3);
    client->setContentsMargins(4, 4, 4, 4);
    client->addWidget(PageControl1);
    // Returns the first selected file, or an empty string when the picker is cancelled.
    OpenDialog1 = [this](const QString &title, const QString &folder, const QString &kind) {
        TemplatePicker picker(this, title, folder, kind);
        return showModal(picker) == QDialog::Accepted ? picker.selectedFiles().value(0) : QString();
    };
    // FormCreate runs after every page is built, because it uses the tree and both grids.
    FormCreate();
}

Tfrmsystemset::~Tfrmsystemset() = default;

QWidget *Tfrmsystemset::billcategoriespage() {
    auto *page = new QWidget;
    page->setObjectName("TabSheet1");
    Splitter1 = new QSplitter(page);
    Splitter1->setObjectName("Splitter1");
    TreeView1 = new QTreeWidget(Splitter1);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    // A double click on the tree adds a bill type (TreeView1DblClick), so it does not also expand
    // or collapse the node.
    TreeView1->setExpandsOnDoubleClick(false);
    DBGridEh2 = new DataGrid(Splitter1);
    DBGridEh2->setObjectName("DBGridEh2");
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({180, 400});
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Splitter1);
    setTreeImages(TreeView1, treeimages());
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) { TreeView1Change(n); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh2DblClick(); });
    return page;
}

QWidget *Tfrmsystemset::stylepage(bool issue) {
    auto *page = new QWidget;
    page->setObjectName(issue ? "TabSheet3" : "TabSheet2");
    QButtonGroup *buttons = nullptr;
    QGroupBox *group = issue ? radiogroup(QStringLiteral("选择出库单样式"), {"普通性出库单", "多币种出库单"}, 2, buttons, page)
                             : radiogroup(QStringLiteral("选择入库单样式"), {"成品入库单", "原材入库单", "多币种入库单"}, 3,
                                          buttons, page);
    group->setObjectName(issue ? "RadioGroup2" : "RadioGroup1");
    auto *holder = new QFrame(page);
    holder->setObjectName(issue ? "Panel6" : "Panel5");
    auto *notebook = new QStackedWidget(holder);
    notebook->setObjectName(issue ? "Notebook2" : "Notebook1");
    // Styles are added in order, so page index = radio id = style - 1; for example, style 3 is
    // page 2.
    for (int style = 1; style <= (issue ? 2 : 3); ++style) notebook->addWidget(new BillStylePicture(issue, style));
    // The notebook is sized to its hint and not laid out inside its holder; FormResize centres it
    // instead.
    notebook->resize(notebook->sizeHint());
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(holder, 1);
    // The holder's resizes reach eventFilter, which centres the notebook again.
    holder->installEventFilter(this);
    if (issue) {
        RadioGroup2 = group;
        RadioGroup2Buttons = buttons;
        Notebook2 = notebook;
        connect(buttons, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
    } else {
        RadioGroup1 = group;
        RadioGroup1Buttons = buttons;
        Notebook1 = notebook;
        connect(buttons, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    }
    return page;
}

QWidget *Tfrmsystemset::otherpage() {
    auto *page = new QWidget;
    page->setObjectName("TabSheet4");
    Panel7 = new QFrame(page);
    Panel7->setObjectName("Panel7");
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(name);
        return w;
    };
    Edit1 = new QLineEdit(Panel7);
    Edit4 = new QLineEdit(Panel7);
    SpinEdit1 = new QSpinBox(Panel7);
    SpinEdit2 = new QSpinBox(Panel7);
    DateTimePicker1 = new QDateEdit(Panel7);
    ComboBox1 = new QComboBox(Panel7);
    Edit2 = new QLineEdit(Panel7);
    SpeedButton2 = new QToolButton(Panel7);
    Edit3 = new QLineEdit(Panel7);
    SpeedButton1 = new QToolButton(Panel7);
    for (auto [w, name] : {std::pair<QWidget *, const char *>{Edit1, "Edit1"}, {Edit4, "Edit4"}, {SpinEdit1, "SpinEdit1"},
                           {SpinEdit2, "SpinEdit2"}, {DateTimePicker1, "DateTimePicker1"}, {ComboBox1, "ComboBox1"},
                           {Edit2, "Edit2"}, {SpeedButton2, "SpeedButton2"}, {Edit3, "Edit3"},
                           {SpeedButton1, "SpeedButton1"}})
        named(w, name);
    for (QSpinBox *spin : {SpinEdit1, SpinEdit2}) {
        // A value of 1 to 4 decimal places.
        spin->setRange(1, 4);
        spin->setFixedWidth(60);
    }
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    // The whole date stays clear of the drop-down arrow.
    DateTimePicker1->setMinimumWidth(DateTimePicker1->sizeHint().width());
    // Items 1 to 12, so the index is the month minus one.
    for (int m = 1; m <= 12; ++m) ComboBox1->addItem(QString::number(m));
    SpeedButton2->setText("...");
    SpeedButton1->setText("...");

    const auto group = [this](const QString &title, const QList<std::pair<QString, QList<QWidget *>>> &rows) {
        auto *box = new QGroupBox(title, Panel7);
        auto *grid = new QGridLayout(box);
        for (int r = 0; r < rows.size(); ++r) {
            grid->addWidget(new QLabel(rows[r].first, box), r, 0);
            auto *line = new QHBoxLayout;
            // Line edits take the spare width, while buttons, spin boxes and the like keep their
            // own width.
            for (QWidget *w : rows[r].second) line->addWidget(w, w->inherits("QLineEdit") ? 1 : 0);
            // A lone control that is not a line edit is followed by a stretch, so it stays at its
            // own width at the left.
            if (rows[r].second.size() == 1 && !rows[r].second[0]->inherits("QLineEdit")) line->addStretch(1);
            grid->addLayout(line, r, 1);
        }
        return box;
    };
    auto *grid = new QGridLayout(Panel7);
    // The fields of names span the panel's width; the numbers and dates share a row.
    grid->addWidget(group(QStringLiteral("帐套参数"), {{QStringLiteral("帐套名称"), {Edit1}}, {QStringLiteral("帐套备注"), {Edit4}}}),
                    0, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("票据小数位数"),
                          {{QStringLiteral("单价小数点位数"), {SpinEdit1}}, {QStringLiteral("复价小数点位数"), {SpinEdit2}}}),
                    1, 0);
    grid->addWidget(group(QStringLiteral("初始票据日期设置"), {{QStringLiteral("系统启用初始日期"), {DateTimePicker1}},
                                                               {QStringLiteral("本期票据月份"), {ComboBox1}}}),
                    1, 1);
    grid->addWidget(group(QStringLiteral("票据打印样式"), {{QStringLiteral("入库单打印样式"), {Edit2, SpeedButton2}},
                                                           {QStringLiteral("出库单打印样式"), {Edit3, SpeedButton1}}}),
                    2, 0, 1, 2);
    // The page's resizes reach eventFilter, which centres Panel7 again.
    page->installEventFilter(this);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    return page;
}

QWidget *Tfrmsystemset::currencypage() {
    auto *page = new QWidget;
    page->setObjectName("TabSheet5");
    DBGridEh1 = new DataGrid(page);
    DBGridEh1->setObjectName("DBGridEh1");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(DBGridEh1);
    return page;
}

void Tfrmsystemset::FormCreate() {
    setWindowTitle(kCaption);
    resize(680, 490);
    // The category tree is filled from breedlist through TRSNodes.
    Frsnodes = std::make_unique<TRSNodes>(TreeView1, "breedlist");
    // Loaded before the grids are bound to its datasets below.
    data.load();
    const auto column = [](const char *field, const char *title, int width) {
        GridColumn c;
        c.field = field;
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    DBGridEh1->setColumns({column("cryname", "货币名称", 100), column("tobalance", "兑换美元汇率", 112),
                           column("isbalance", "是否结算货种", 114), column("visibled", "是否显示", 99)});
    GridColumn code = column("code", "唯一编码(必填)", 97);
    // The code names columns of the number pool.
    code.inputPattern = QStringLiteral("[A-Za-z0-9_]*");
    code.inputRule = QStringLiteral("只能由字母、数字和下划线组成");
    DBGridEh2->setColumns({column("typename", "编号分类", 91), code, column("ibnum", "入库起始编号", 97),
                           column("ebnum", "出库起始编号", 88)});
    for (DataGrid *grid : {DBGridEh1, DBGridEh2}) {
        grid->setIndicator(true);
        // The columns share the grid's width, none narrower than its title and texts.
        grid->setContentWidths(true);
        grid->setFitColumns(true);
        // A double click belongs to the window; typing or F2 edits a cell.
        grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::SelectedClicked);
    }
    DBGridEh1->setDataSet(&data.cdscurrency);
    DBGridEh2->setDataSet(&data.cdsbilltype);
}

void Tfrmsystemset::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    // Only the first show fills the controls; a later show keeps what was typed.
    if (Fshownonce) return;
    Fshownonce = true;
    FormShow();
}

void Tfrmsystemset::FormShow() {
    Fshown = data.shown();
    PageControl1->setCurrentIndex(0);
    // Stored bill types outside the buttons' range are clamped; for example, 0 checks button 0 and
    // 7 checks button 2.
    RadioGroup1Buttons->button(std::clamp(Fshown.imbilltype, 1, 3) - 1)->setChecked(true);
    RadioGroup2Buttons->button(std::clamp(Fshown.exbilltype, 1, 2) - 1)->setChecked(true);
    // setChecked raises no idClicked, so the notebook pages are turned here by hand.
    RadioGroup1Click();
    RadioGroup2Click();
    Edit1->setText(Fshown.accname);
    Edit4->setText(Fshown.accremark);
    SpinEdit1->setValue(Fshown.spricedots);
    SpinEdit2->setValue(Fshown.dpricedots);
    Edit2->setText(Fshown.imbillprint);
    Edit3->setText(Fshown.exbillprint);
    // Months outside 1 to 12 are clamped; for example, 13 becomes index 11.
    ComboBox1->setCurrentIndex(std::clamp(Fshown.monthid, 1, 12) - 1);
    Frsnodes->showrschildren(Frsnodes->showboot());
    TreeView1->expandAll();
    DateTimePicker1->setDate(Fshown.startdate.date());
    DateTimePicker1->setEnabled(data.startdateenabled());
    // Runs after both print names are set, as it measures them.
    fitprintfields();
}

void Tfrmsystemset::fitprintfields() {
    // Measures every .prt in the template folder and both current names, so either field can show
    // any of them.
    QStringList names = QDir(GetAppSubDir("vlmprt")).entryList({"*.prt"}, QDir::Files);
    names << Edit2->text() << Edit3->text();
    int widest = 0;
    for (const QString &name : names) widest = std::max(widest, Edit2->fontMetrics().horizontalAdvance(name));
    // The frame and the inner margins of a line edit, with room for the caret.
    const int width = std::min(widest + 16, 420);
    for (QLineEdit *edit : {Edit2, Edit3}) edit->setMinimumWidth(width);
    // The panel is at least 560 by 240 and no smaller than its hint, and fixed, so it does not
    // stretch with the page and can be centred.
    Panel7->setFixedSize(Panel7->sizeHint().expandedTo(QSize(560, 240)));
    // Its size has changed, so it is centred again.
    FormResize();
}

bool Tfrmsystemset::eventFilter(QObject *watched, QEvent *event) {
    // The pictures and the panel keep the centre of their containers.
    if (event->type() == QEvent::Resize) FormResize();
    // The event is passed on, never consumed here.
    return TfrmBaseform::eventFilter(watched, event);
}

void Tfrmsystemset::FormResize() {
    for (QWidget *w : {static_cast<QWidget *>(Notebook1), static_cast<QWidget *>(Notebook2),
                       static_cast<QWidget *>(Panel7)}) {
        const QWidget *container = w->parentWidget();
        // Offsets are clamped at 0; for example, a 700-wide container and a 560-wide panel give x
        // = 70, while a 500-wide container gives 0 rather than -30.
        w->move(std::max(0, (container->width() - w->width()) / 2), std::max(0, (container->height() - w->height()) / 2));
    }
}

// checkedId is -1 when no button is checked; that case shows page 0.
void Tfrmsystemset::RadioGroup1Click() { Notebook1->setCurrentIndex(std::max(0, RadioGroup1Buttons->checkedId())); }

void Tfrmsystemset::RadioGroup2Click() { Notebook2->setCurrentIndex(std::max(0, RadioGroup2Buttons->checkedId())); }

void Tfrmsystemset::picktemplate(const QString &title, QLineEdit *edit, bool issue) {
    const QString folder = GetAppSubDir("vlmprt");
    // The kind word given to the picker follows the bill: 出库单 for an issue, 入库单 otherwise.
    const QString chosen = OpenDialog1(title, folder, issue ? QStringLiteral("出库单") : QStringLiteral("入库单"));
    if (chosen.isEmpty()) return;
    // Only a template of the template folder: the name is kept without its folder.
    if (QFileInfo(chosen).absoluteDir() != QDir(folder)) {
        showMessage(MsgKind::Warning, QStringLiteral("提示"), QStringLiteral("只能选择模板文件夹vlmprt中的打印样式！"));
        return;
    }
    // Only the file name is stored, and the fields are then widened to fit it.
    edit->setText(QFileInfo(chosen).fileName());
    fitprintfields();
}

void Tfrmsystemset::SpeedButton2Click() { picktemplate(QStringLiteral("选择入库单打印样式"), Edit2, false); }

void Tfrmsystemset::SpeedButton1Click() { picktemplate(QStringLiteral("选择出库单打印样式"), Edit3, true); }

void Tfrmsystemset::TreeView1Change(QTreeWidgetItem *Node) { Frsnodes->onTreeViewChange(TreeView1, Node); }

void Tfrmsystemset::TreeView1DblClick() {
    // An item with no coded node adds nothing.
    const TCodedNode *node = TCodedNodes::nodeof(TreeView1->currentItem());
    if (!node) return;
    data.addbilltype(node->prtname);
    // Selects the new last row in column 1, the code column, which is the required one.
    DBGridEh2->setCurrentIndex(DBGridEh2->gridModel()->index(data.cdsbilltype.RecordCount() - 1, 1));
}

void Tfrmsystemset::DBGridEh2DblClick() {
    if (data.cdsbilltype.IsEmpty()) return;
    // No is the default button, so Enter alone does not delete.
    if (showMessage(MsgKind::Confirmation, kCaption, QStringLiteral("要删除你双击的该项吗？"), MbYes | MbNo, MbNo) != MbYes)
        return;
    data.cdsbilltype.Delete();
}

SystemsetValues Tfrmsystemset::edits() const {
    // Ids and the month index are turned back into one-based values, the reverse of FormShow; the
    // date is taken at midnight and the print names are trimmed.
    return {RadioGroup1Buttons->checkedId() + 1,
            RadioGroup2Buttons->checkedId() + 1,
            Edit1->text(),
            Edit4->text(),
            SpinEdit1->value(),
            SpinEdit2->value(),
            ComboBox1->currentIndex() + 1,
            QDateTime(DateTimePicker1->date(), QTime(0, 0)),
            Edit2->text().trimmed(),
            Edit3->text().trimmed()};
}

void Tfrmsystemset::Button1Click() {
    // An empty message means the save went through.
    const QString failed = data.save(Fshown, edits());
    if (failed.isEmpty()) return;
    showMessage(MsgKind::Warning, kCaption, failed);
    // Nothing was stored: the dialog stays open with what was typed, the
    // start date as the period now allows. Stored but for the print
    // settings, it closes; the message said what was kept.
    if (data.stored()) return;
    DateTimePicker1->setEnabled(data.startdateenabled());
    setModalResultNone();
}
