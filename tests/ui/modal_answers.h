#pragma once
// Answers the modal dialogs a command opens, one queued answer per dialog, the
// way a user would: clicking a button, pressing a key, closing the box, or
// typing a file name into Qt's own file dialog. A dialog that opens with no
// answer waiting is recorded and cancelled, so a test never hangs on it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace zorvell::ui::testing {

// What a message box showed when it was answered.
struct MessageBoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList buttonTexts;
};

class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QDialog*)>;

    ModalAnswers() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    void add(Answer answer) { answers_.push_back(std::move(answer)); }
    bool allUsed() const { return answers_.empty(); }

    // Object names (or class names) of the dialogs seen, in order.
    const QStringList& seen() const { return seen_; }
    const QStringList& unexpected() const { return unexpected_; }
    const QList<MessageBoxSeen>& messageBoxes() const { return boxes_; }

    // --- answers ---------------------------------------------------------
    static Answer Click(QMessageBox::StandardButton which) {
        return [which](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY2(box, "a message box");
            QAbstractButton* button = box->button(which);
            QVERIFY2(button, "the box has the button");
            QTest::mouseClick(button, Qt::LeftButton);
        };
    }
    static Answer Key(Qt::Key key) {
        return [key](QDialog* d) { QTest::keyClick(d, key); };
    }
    // The title bar's close box.
    static Answer CloseBox() {
        return [](QDialog* d) { d->close(); };
    }
    // Goes to the folder of `path`, types its name into the file dialog's
    // name box and presses Enter, which the dialog takes for its Open or Save
    // button.
    static Answer TypeFileName(const QString& path) {
        return [path](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            QVERIFY2(dialog, "a file dialog");
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY2(edit, "Qt's own file dialog");
            const QFileInfo file(path);
            dialog->setDirectory(file.absolutePath());
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, file.fileName());
            // The name completer's list, if it came up, would take the key.
            if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
                completer->popup()->hide();
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }
    static QAbstractButton* AcceptButton(QDialog* d) {
        auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!box) return nullptr;
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
        return nullptr;
    }
    static Answer Run(std::function<void(QDialog*)> f) { return f; }

private:
    void poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog answered last waits for its answer to take effect; once
        // another dialog was answered over it (a question of its own), it may
        // be answered again.
        if (!dialog || !dialog->isVisible() || dialog == lastAnswered_) return;
        lastAnswered_ = dialog;
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            if (lastAnswered_ == dialog) lastAnswered_ = nullptr;
        });
        const QString name = dialog->objectName().isEmpty()
            ? QString::fromLatin1(dialog->metaObject()->className())
            : dialog->objectName();
        seen_ << name;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            MessageBoxSeen s{box->windowTitle(),
                             box->text(),
                             box->icon(),
                             box->standardButtons(),
                             box->standardButton(box->defaultButton()),
                             {}};
            for (QAbstractButton* b : box->buttons()) s.buttonTexts << b->text();
            boxes_ << s;
        }
        if (answers_.empty()) {
            unexpected_ << name;
            dialog->reject();
            return;
        }
        // Answered from the event loop, not from inside this poll: a question
        // the answer raises (the save dialog's own) must find the poll free.
        QTimer::singleShot(0, dialog, [answer = std::move(answers_.front()), dialog] { answer(dialog); });
        answers_.pop_front();
    }

    QTimer timer_;
    std::deque<Answer> answers_;
    QPointer<QDialog> lastAnswered_;
    QStringList seen_;
    QStringList unexpected_;
    QList<MessageBoxSeen> boxes_;
};

}  // namespace zorvell::ui::testing
