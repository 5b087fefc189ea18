#pragma once
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <memory>

class PanelStatusBar;
class ToolButtonRows;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: the function tree whose leaves open the business windows,
// the tool bar, the account-set menu, the information panel and the status bar.
class TCMainform : public QMainWindow {
    Q_OBJECT
public:
    // What a node of the function tree carries besides its caption.
    enum NodeRole { StateIndexRole = Qt::UserRole, ImageIndexRole, SelectedIndexRole };

    explicit TCMainform(QWidget *parent = nullptr);

    bool resize = false;  // the compact view is on
    int tmpwidth = 0;     // the size the compact view keeps
    int tmpheight = 0;

    QTreeWidget *TreeView1;
    QList<QIcon> ImageList1;  // tool bar
    QList<QIcon> ImageList2;  // function tree
    PanelStatusBar *StatusBar1;
    QFrame *Panel3;
    QLabel *Label6;   // today's date
    QLabel *Label8;   // operator
    QLabel *Label9;   // account set
    QLabel *Label12;  // the function last chosen
    ToolButtonRows *ToolBar1;
    QToolButton *toolbutton3;
    QToolButton *toolbutton4;
    QToolButton *ToolButton6;
    QToolButton *toolbutton1;
    QToolButton *toolbutton5;
    QMenu *PopupMenu1;
    QAction *N1;
    QAction *N5;
    QAction *N6;
    QAction *N2;
    QAction *N34;
    // The template preview, created at start and kept hidden.
    std::unique_ptr<QDialog> frmreportview;

public slots:
    void TreeView1Change(QTreeWidgetItem *node, QTreeWidgetItem *previous);
    void TreeView1DblClick();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton8Click();
    void SpeedButton3Click();
    void ToolButton11Click();
    void N1Click();
    void N5Click();
    void N6Click();
    void N2Click();
    void N34Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();

    void buildImageLists();
    void buildTree();
    void buildInformationPanel();
    void buildToolBar();
    void buildMenus();
    QToolButton *addToolButton(const QString &name, const QString &caption, int image, const QKeySequence &key);
    // Creates the window with this window as owner, shows it modally and frees it.
    void openWindow(const QString &name, bool newBill = false);
    QSize frameExtra() const;
    void placeFrame(const QRect &frame);
    // After the login ended: the panel and the status bar forget it and the
    // login dialog opens.
    void loggedout();
    // The panel and the status bar forget the login.
    void forgetlogin();
    void showNodeImage(QTreeWidgetItem *node);
};
