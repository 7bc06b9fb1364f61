// Acts in the modal windows of the Qt widgetset (message boxes, file dialogs) as they come up, as a
// person would, while the code under test waits in their modal loops.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

// Acts on each modal window as it comes up, in turn.
class TDialogScript {
public:
    std::deque<std::function<void(QWidget*)>> Steps;
    std::vector<QString> Seen;   // class names of the windows acted on

    TDialogScript() {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == FLast || Steps.empty()) return;
            FLast = modal;
            Seen.push_back(modal->metaObject()->className());
            auto step = std::move(Steps.front());
            Steps.pop_front();
            step(modal);
        });
        FPoll.start(10);
    }

private:
    QTimer FPoll;
    QPointer<QWidget> FLast;   // null again once that window is gone
};

// The name field of the file dialog w, where a person types a name. Null where w is no file dialog
// with one: the failure is reported and w closed, so that the code under test goes on.
inline QLineEdit* FileNameField(QWidget* w) {
    auto* field = qobject_cast<QFileDialog*>(w) ? w->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!field) {
        ADD_FAILURE() << "no file dialog with a name field";
        w->close();
    }
    return field;
}

// Types name into the field and presses Return, as a person enters a name.
inline void TypeName(QLineEdit* field, const QString& name) {
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
}

// A failed check prints the class names seen as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
