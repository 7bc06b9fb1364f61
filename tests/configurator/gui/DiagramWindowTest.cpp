// The diagram window on screen: the chart widget paints the model's chart.
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "tests/configurator/RelaySettings.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/QtFixture.h"
#include "tests/support/TempFolder.h"

using namespace relset47x;

namespace {

using DiagramOnScreen = QtFixture;

int Count(const QImage& image, QRect area, QColor color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += QColor(image.pixel(x, y)) == color;
    return n;
}

TEST_F(DiagramOnScreen, ChartShowsTheTraceLevelsAndLabels) {
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    for (int i = 0; i < TMainForm::MessageCount; ++i) MainForm->MessageTable[i] = "Сообщение " + std::to_string(i);
    // Relay 1: two loops, an alarm and arming by one loop, all three times set.
    SetRelay(MainForm, 1, 2, {"AlarmEvent", "OnOffLine"}, 20, 30, 0);
    DrawForm->GraphResult(nullptr);
    ASSERT_GT(DrawForm->Line(2)->Count(), 0);
    DrawForm->Show();
    QApplication::processEvents();

    QWidget* window = Window("DrawForm");
    ASSERT_NE(window, nullptr);
    QWidget* chart = Widget(window, "Chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->size(), QSize(687, 473));
    // A wrapped caption keeps its width and takes the lines it needs.
    QWidget* caption = Widget(window, "Label7");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->width(), 90);
    EXPECT_GT(caption->height(), 2 * QFontMetrics(caption->font()).height() - 2);
    QImage image = window->grab().toImage();
    image.save(BINARY_DIR "/diagram-window.png");
    QImage plot = chart->grab().toImage();
    QRect all = plot.rect();
    // The red trace, the grey level dashes and the black arrows are all there.
    EXPECT_GT(Count(plot, all, QColor(255, 0, 0)), 500);
    EXPECT_GT(Count(plot, all, QColor(0x80, 0x80, 0x80)), 200);
    EXPECT_GT(Count(plot, all, QColor(0, 0, 0)), 300);
    DrawForm->Hide();
}

// Save on screen, as the user meets it: a FIFO named in the save dialog, the overwrite question
// answered Yes, is refused at once with the file error; the window does not wait on the FIFO, and
// the FIFO stays as it was.
TEST_F(DiagramOnScreen, SavingOverAFifoIsRefusedAtOnceWithTheFileError) {
    Application->CreateForm(MainForm);
    Application->CreateForm(DrawForm);
    DrawForm->Show();
    QApplication::processEvents();
    auto* save = Widget<QPushButton>(Window("DrawForm"), "BitBtn2");
    ASSERT_NE(save, nullptr);
    TTempFolder folder("diagram_fifo");
    TFifoGuard fifo(folder.Path("diagram.wmf"));

    QString question, error;
    TDialogScript script;
    script.Steps.push_back([&](QWidget* w) {
        if (QLineEdit* field = FileNameField(w)) TypeName(field, QStr(fifo.Path()));
    });
    // The overwrite question, then the error; each box is answered by its first button (Yes, OK).
    for (QString* text : {&question, &error})
        script.Steps.push_back([text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || box->buttons().isEmpty()) {
                w->close();
                return;
            }
            *text = box->text();
            box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(script.Seen, (std::vector<QString>{"QFileDialog", "QMessageBox", "QMessageBox"}));
    EXPECT_EQ(StdStr(question), fifo.Path() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(StdStr(error), "Cannot create file \"" + fifo.Path() + "\". Not a regular file.");
    EXPECT_FALSE(fifo.Done()) << "the window waited on the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    EXPECT_TRUE(DrawForm->Visible());
    DrawForm->Hide();
}

}  // namespace
