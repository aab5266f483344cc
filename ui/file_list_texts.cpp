#include "ui/file_list_texts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace zorvell::ui {

namespace {

// The file system model's columns.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// Columns sized to their texts keep a little room beside them: a date
// flush against the next column reads as cut off.
constexpr int kColumnRoom = 12;

class RoomyItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(kColumnRoom, 0);
    }
};

class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid()) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files && source.isValid()) {
                // QLocale() is the program's locale, not the environment's.
                switch (index.column()) {
                case kSize:
                    if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
                    break;
                case kType:
                    if (files->isDir(source)) return QString::fromUtf8(kFolderTypeText);
                    break;
                case kDate: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
                default: break;
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void ShowFileListInProgramLocale(QFileDialog* dialog) {
    dialog->setProxyModel(new FileListTexts(dialog));
    // Size, type and date as wide as their texts; the name takes the rest.
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->setItemDelegate(new RoomyItems(view));
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kName, QHeaderView::Stretch);
        for (int column : {kSize, kType, kDate})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

}  // namespace zorvell::ui
