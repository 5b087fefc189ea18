/*
 * Fills the pick tree with offered nodes only, reading the whole subtree under the visible root,
 * and closes with OK when a leaf is clicked or confirmed, while a double click opens the selected
 * node through the visible-only read.
 */
#include "billtreeshow.h"

#include <QTreeWidget>

void Tfrmbilltreeshow::loadtree() { rsnodes->showrschildrenvisibled(rsnodes->showbootvisibled()); }

void Tfrmbilltreeshow::takeleaf() {
    const TCodedNode *node = TCodedNodes::nodeof(treelist->currentItem());
    // A parent node, or no selection at all, leaves the dialog open.
    if (node && !node->bparent) accept();
}

void Tfrmbilltreeshow::treelistClick() { takeleaf(); }

void Tfrmbilltreeshow::treelistDbClick() { rsnodes->onTreeViewDbClickvisibled(treelist); }

void Tfrmbilltreeshow::Button1Click() { takeleaf(); }
