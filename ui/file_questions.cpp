/*
 * Builds the modal message boxes that the file commands put to the user and turns the button
 * pressed into a bool or an InterruptedSaveChoice. Each function makes its box on the stack, sets
 * a default and an escape button, and blocks in exec() until there is an answer. Questions with
 * standard OK and Cancel buttons read exec()'s result, while the one with buttons of its own
 * compares clickedButton(). Nothing is kept between calls, and the caller carries out the answer.
 */
#include "ui/file_questions.h"

#include "ui/product.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <cstddef>

namespace zorvell::ui {

bool AskToGoOnOverChanges(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("データ変更済み警告"),
                    QStringLiteral("データが変更されています。続行しますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("ConfirmDiscardBox"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);  // the close box answers Cancel too
    return box.exec() == QMessageBox::Ok;
}

bool AskToReadPointColumns(QWidget* owner) {
    QMessageBox box(
        QMessageBox::Question, QString::fromUtf8(ProductTitle),
        QStringLiteral("このファイルはデータファイルではありません。数値の列として読み込みますか？"),
        QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("PointColumnsQuestion"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

namespace {

// The places a question lists one by one; the rest are counted.
constexpr std::size_t kListedUnsavableTexts = 10;

}  // namespace

bool AskToReplaceUnsavable(QWidget* owner, const std::vector<UnsavableText>& texts) {
    QString list;
    // With 13 texts this writes ten lines and the next statement adds one that counts the other 3;
    // with exactly 10 there is no counting line.
    for (std::size_t i = 0; i < texts.size() && i < kListedUnsavableTexts; ++i)
        list += QStringLiteral("\n・") + QString::fromStdString(DescribeUnsavable(texts[i]));
    // The test also keeps the unsigned subtraction from wrapping. arg() works on this literal
    // alone, so a "%1" inside a title already in the list stays as it is.
    if (texts.size() > kListedUnsavableTexts)
        list += QStringLiteral("\n・ほか %1 か所").arg(texts.size() - kListedUnsavableTexts);
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("保存できない文字"),
        QStringLiteral("タイトルに、データファイル（シフト JIS）に保存できない文字があります。\n%1"
                       "\n\n置き換えて保存すると、タイトルも保存した内容になります"
                       "（「元に戻す」で戻せます）。")
            .arg(list),
        QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("UnsavableTextBox"));
    box.setTextFormat(Qt::PlainText);  // a title may hold "<"
    // Only the labels change: the buttons stay the standard OK and Cancel, so exec() still returns
    // QMessageBox::Ok for the first.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("置き換えて保存(&R)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Nothing is lost for good: the titles as typed are one undo away.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

InterruptedSaveChoice AskAboutInterruptedSave(QWidget* owner, const FilePath& file,
                                              const FilePath& companion) {
    // Both names go in through one arg() call, which fills %1 and %2 in a single pass; chained
    // calls would also replace a "%2" that is part of the first file name.
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("保存が中断されたファイル"),
        QStringLiteral("%1 の保存が途中で終わっています。ファイルの内容が壊れているかもしれません。\n"
                       "保存しようとした内容は、すべて %2 に残っています。\n\n"
                       "「保存された内容を開く」を選ぶと、その内容でファイルを完成させてから開きます。")
            .arg(QString::fromStdString(file.Shown()), QString::fromStdString(companion.Shown())),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("InterruptedSaveBox"));
    box.setTextFormat(Qt::PlainText);
    // A button added with its own text has no StandardButton value for exec() to return, so the
    // pointers are kept to recognise the answer.
    QPushButton* saved = box.addButton(QStringLiteral("保存された内容を開く(&S)"), QMessageBox::AcceptRole);
    saved->setObjectName(QStringLiteral("btnOpenSavedContent"));
    QPushButton* asItIs =
        box.addButton(QStringLiteral("ファイルをそのまま開く(&F)"), QMessageBox::ActionRole);
    asItIs->setObjectName(QStringLiteral("btnOpenFileAsItIs"));
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(saved);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == saved) return InterruptedSaveChoice::SavedContent;
    if (box.clickedButton() == asItIs) return InterruptedSaveChoice::FileAsItIs;
    // Escape and the close box end here too, through the escape button.
    return InterruptedSaveChoice::Cancel;
}

}  // namespace zorvell::ui
