#pragma once
#include <QIcon>
#include <QList>

class QStyle;
class QTreeWidget;
class QTreeWidgetItem;

// Image and selected-image indices of tree items into the tree's image list.
// The item's icon shows the image normally and the selected image while the
// item is selected; without an image list only the indices are kept.
void setTreeImages(QTreeWidget *tree, const QList<QIcon> &images);
void setItemImages(QTreeWidgetItem *item, int imageIndex, int selectedIndex);
void setItemSelectedImage(QTreeWidgetItem *item, int selectedIndex);
int itemImageIndex(const QTreeWidgetItem *item);
int itemSelectedIndex(const QTreeWidgetItem *item);

// The images of the coded trees, by the indices their nodes use: 0 a leaf,
// 1 a parent, 2 a selected leaf, 3 a selected (open) parent.
QList<QIcon> codedTreeImages(const QStyle *style);
