/*
 * Holds the main window's function tree as one static table, built on first use, and finds its
 * leaves by function code. Every leaf names the registered window it opens, an optional refusal
 * text for users without the manager flag, and whether the window starts on a new bill.
 * functionLeaf walks the groups and their leaves in table order and returns the first leaf whose
 * code matches.
 */
#include "FunctionTree.h"

namespace {
// Two refusal texts shared by several leaves: the first says only a set manager may operate, the
// second asks whether the user is that manager.
const QString managerOnly = QStringLiteral("只有帐套管理员才能操作！");
const QString managerRight = QStringLiteral("你是帐套管理员吗?只有他才有这个权限！");
}

QString functionTreeCaption() { return QStringLiteral("澄岚"); }

const std::vector<FunctionGroup> &functionGroups() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the returned reference and every pointer from functionLeaf stay valid. Only codes 11 and
    // 12 open on a new bill.
    static const std::vector<FunctionGroup> groups{
        {QStringLiteral("日常票据"),
         {{11, QStringLiteral("入库操作"), "Tfrmbasicimbill", {}, true},
          {12, QStringLiteral("出库操作"), "Tfrmbasicexbill", {}, true},
          {13, QStringLiteral("期末扎帐"), "Tfrmbalance", QStringLiteral("只是帐套管理员吗？"), false}}},
        {QStringLiteral("查询修改"),
         {{21, QStringLiteral("入库查寻"), "Tfrmqueryimbill", {}, false},
          {22, QStringLiteral("出库查寻"), "Tfrmqueryexbill", {}, false},
          {23, QStringLiteral("库存查寻"), "TfrmQueryStorage", {}, false}}},
        {QStringLiteral("报表统计"),
         {{31, QStringLiteral("入库统计"), "TfrmimbillReport", {}, false},
          {32, QStringLiteral("出库统计"), "TfrmExbillReport", {}, false},
          {33, QStringLiteral("库存统计"), "Tfrmmaterialreport", {}, false},
          {34, QStringLiteral("周转统计"), "Tfrmcylreport", {}, false}}},
        {QStringLiteral("基础数据"),
         {{41, QStringLiteral("材料来源"), "TfrmMaterialcf", {}, false},
          {42, QStringLiteral("领用单位"), "Tfrmdptlist", {}, false},
          {43, QStringLiteral("使用项目"), "Tfrmpjtlist", {}, false},
          {44, QStringLiteral("业务人员"), "Tfrmemployeelist", {}, false},
          {45, QStringLiteral("数据倒入"), "Tfrmexceltosrglist", managerOnly, false},
          {46, QStringLiteral("报表定义"), "Tfrmreportset", managerOnly, false},
          {47, QStringLiteral("计划成本"), "Tfrmplanlist", managerOnly, false}}},
        {QStringLiteral("系统设置"),
         {{51, QStringLiteral("连接设置"), "TfrmDBlinkset", managerRight, false},
          {52, QStringLiteral("材料分类"), "Tfrmbreedset", managerRight, false},
          {53, QStringLiteral("票据设计"), "TfrmPrintSet", managerRight, false},
          {54, QStringLiteral("系统参数"), "Tfrmsystemset", managerOnly, false},
          {55, QStringLiteral("用户设置"), "Tfrmuserset", managerOnly, false}}},
    };
    return groups;
}

const FunctionLeaf *functionLeaf(int code) {
    // A linear search over the 22 leaves; if a code ever appeared twice, the leaf met first would
    // win.
    for (const FunctionGroup &group : functionGroups())
        for (const FunctionLeaf &leaf : group.leaves)
            if (leaf.code == code) return &leaf;
    // Codes outside the table, such as 0 or 14, give null.
    return nullptr;
}
