/*
 * Keeps a tree's image list as a dynamic property and each item's two indices in data roles,
 * composing the item's icon again from both whenever an index is set.
 */
#include "TreeImages.h"

#include <QStyle>
#include <QTreeWidget>

namespace {
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedRole = Qt::UserRole + 2;
constexpr char ImagesProperty[] = "treeImages";

// An item not yet in a tree gets no icon; an index outside the list leaves that mode of the icon
// empty. Pixmaps take the tree's icon size, or 16 by 16 when it is invalid.
QIcon composedIcon(const QTreeWidgetItem *item) {
    const QTreeWidget *tree = item->treeWidget();
    if (!tree) return {};
    const auto images = tree->property(ImagesProperty).value<QList<QIcon>>();
    const int image = itemImageIndex(item);
    const int selected = itemSelectedIndex(item);
    QIcon icon;
    const QSize size = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    if (image >= 0 && image < images.size()) icon.addPixmap(images[image].pixmap(size), QIcon::Normal);
    if (selected >= 0 && selected < images.size()) icon.addPixmap(images[selected].pixmap(size), QIcon::Selected);
    return icon;
}
}

void setTreeImages(QTreeWidget *tree, const QList<QIcon> &images) {
    tree->setProperty(ImagesProperty, QVariant::fromValue(images));
}

void setItemImages(QTreeWidgetItem *item, int imageIndex, int selectedIndex) {
    item->setData(0, ImageRole, imageIndex);
    item->setData(0, SelectedRole, selectedIndex);
    item->setIcon(0, composedIcon(item));
}

// Keeps the normal index and changes only the selected one.
void setItemSelectedImage(QTreeWidgetItem *item, int selectedIndex) {
    setItemImages(item, itemImageIndex(item), selectedIndex);
}

int itemImageIndex(const QTreeWidgetItem *item) { return item->data(0, ImageRole).toInt(); }

int itemSelectedIndex(const QTreeWidgetItem *item) { return item->data(0, SelectedRole).toInt(); }

QList<QIcon> codedTreeImages(const QStyle *style) {
    return {style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_DirClosedIcon),
            style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_DirOpenIcon)};
}
