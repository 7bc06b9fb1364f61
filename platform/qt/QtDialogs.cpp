#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/vcl/Dialogs.h"

namespace {

QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

struct TBoxButton {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<TBoxButton> BoxButtons(int flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon BoxIcon(int flags) {
    switch (flags & 0xF0) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A file dialog that takes any name typed. A name that is a folder as typed enters that folder, as in
// Qt's own dialog, even where the default extension would name another folder; only a name that is not
// a folder gets the extension, by the dialog's rule for files, and enters the folder this makes of it.
// An open dialog whose file must exist then refuses, with Qt's own box, only a name that names no file
// either as it is or with the default extension. (Qt's own existing-file mode would refuse a name
// before the extension could complete it.)
class TFileBox : public QFileDialog {
public:
    TFileBox(QWidget* parent, const QString& title, const std::string& defaultExt, bool save, bool mustExist)
        : QFileDialog(parent, title), FDefaultExt(defaultExt), FSave(save), FMustExist(mustExist) {}

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder as typed is left to Qt, which enters it.
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QFileInfo typed(files.first());
            const QFileInfo named(QStr(DialogFileName(StdStr(typed.filePath()), FDefaultExt, FSave)));
            if (named.isDir()) {
                setDirectory(named.absoluteFilePath());
                return;
            }
            if (FMustExist && !named.exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                                         .arg(typed.fileName()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    const std::string FDefaultExt;
    const bool FSave;
    const bool FMustExist;
};

bool RunFileDialog(TFileDialog& dialog, bool save) {
    TFileBox box(DialogParent(), QStr(dialog.Title), dialog.DefaultExt, save, !save && (dialog.Options & ofFileMustExist));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::AnyFile);
    // The overwrite question comes after the default extension is added (below).
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setOption(QFileDialog::HideNameFilterDetails);
    QString filter = QtFileFilter(dialog.Filter);
    QStringList filters = filter.isEmpty() ? QStringList() : filter.split(";;");
    if (!filters.isEmpty()) {
        box.setNameFilters(filters);
        box.selectNameFilter(filters.value(std::max(0, dialog.FilterIndex - 1), filters.first()));
    }
    QFileInfo proposed(QStr(dialog.FileName));
    if (!dialog.InitialDir.empty()) box.setDirectory(QStr(dialog.InitialDir));
    else if (!dialog.FileName.empty() && proposed.path() != ".") box.setDirectory(proposed.path());
    if (!dialog.FileName.empty()) box.selectFile(proposed.fileName());
    for (;;) {
        if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
        std::string name = DialogFileName(StdStr(box.selectedFiles().first()), dialog.DefaultExt, save);
        if (save && (dialog.Options & ofOverwritePrompt) && QFileInfo::exists(QStr(name))) {
            auto answer = QMessageBox::warning(&box, box.windowTitle(),
                                               QStr(name) + " already exists.\nDo you want to replace it?",
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes) continue;
        }
        dialog.FileName = name;
        if (!filters.isEmpty()) dialog.FilterIndex = int(filters.indexOf(box.selectedNameFilter())) + 1;
        return true;
    }
}

}  // namespace

int TQtDialogs::MessageBox(const std::string& text, const std::string& caption, int flags) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(QStr(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStr(text));
    box.setIcon(BoxIcon(flags));
    auto buttons = BoxButtons(flags);
    QMessageBox::StandardButtons set;
    for (auto& b : buttons) set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (auto& b : buttons)
        if (b.button == clicked) return b.id;
    // Closed from the frame: what Cancel (or the only button) answers.
    for (auto& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}

bool TQtDialogs::ExecuteOpen(TOpenDialog& dialog) { return RunFileDialog(dialog, false); }
bool TQtDialogs::ExecuteSave(TSaveDialog& dialog) { return RunFileDialog(dialog, true); }

bool TQtDialogs::ExecuteColor(TColorDialog& dialog) {
    QColorDialog box(ToQColor(dialog.Color), DialogParent());
    if (box.exec() != QDialog::Accepted) return false;
    dialog.Color = FromQColor(box.selectedColor());
    return true;
}
