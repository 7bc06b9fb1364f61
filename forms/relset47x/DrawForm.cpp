// The diagram window's design: every component in definition order (a container's contents right
// after it), with texts, fonts, colours, the chart and its 64 series, and event bindings.
#include <set>
#include <string>

#include "configurator/Drawing.h"
#include "platform/vcl/FormDesign.h"

namespace relset47x {

namespace {

// A negative height is the character height in pixels without internal leading, so Bold(c) gives
// an 11-pixel bold font.
void Bold(TControl* c, int height = 11) {
    c->Font().SetStyle(fsBold);
    c->Font().SetHeight(-height);
}

// Each section is a 97-wide panel in Panel2; the callers stack them with a one-pixel gap, so
// Panel4 spans 3 to 16, Panel11 18 to 64, and Panel5 66 to 112.
TPanel* SubPanel(TDrawForm* form, const std::string& name, int top, int height) {
    auto* p = Add<TPanel>(form, form->Panel2, name, 0, top, 97, height);
    p->SetColor(clBtnFace);
    return p;
}

// Labels are bold unless the caller passes false, as the value labels below do.
TLabel* Static(TDrawForm* form, TPanel* panel, const std::string& name, int left, int top, int width, int height,
               const std::string& caption, bool bold = true) {
    auto* l = Add<TLabel>(form, panel, name, left, top, width, height, caption);
    if (bold) Bold(l);
    return l;
}

// Creates Series1 to Series64 on Chart1 and stores each in form->Series[n]; the 19 numbers in
// shapes become text shapes, and the other 45 become line series.
void AddSeries(TDrawForm* form) {
    const std::set<int> shapes{6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 63};
    for (int n = 1; n <= 64; ++n) {
        TChartSeries* s;
        if (shapes.count(n)) {
            auto* shape = new TChartShape(form);
            shape->Brush.Color = clWhite;
            shape->Pen.Visible = false;
            shape->Font.SetName("Arial");
            shape->Font.SetColor(clBlack);
            // Shapes 6 to 8, 15 to 17 and 63 get a 12-pixel bold font; 20 to 24 get 9 pixels; 10
            // to 14, 18 and 19 get 11 pixels.
            bool big = n <= 8 || (n >= 15 && n <= 17) || n == 63;
            bool small = n >= 20 && n <= 24;
            shape->Font.SetHeight(big ? -12 : small ? -9 : -11);
            shape->Font.SetStyle(big ? unsigned(fsBold) : 0u);
            // Text is centred only for 6 to 8, 21 and 24; the rest is left-aligned.
            bool centred = n <= 8 || n == 21 || n == 24;
            shape->Alignment = centred ? taCenter : taLeftJustify;
            // Design corners lie above the visible range until a label sets them.
            shape->SetX0(1);
            shape->SetX1(2);
            shape->SetY0(60);
            shape->SetY1(61);
            // Series 15 to 17 start with the text "Add" and series 63 with "fg"; the other shapes
            // start empty.
            if (n >= 15 && n <= 17) shape->Text().Add("Add");
            if (n == 63) shape->Text().Add("fg");
            s = shape;
            s->SetSeriesColor(clWhite);
        } else {
            auto* line = new TLineSeries(form);
            // loNone keeps the points of these ten series in the order they are added, instead of
            // sorting them by x.
            if (n >= 42 && n <= 51) line->XValues.Order = loNone;
            s = line;
            // Any number not listed stays silver; 4, 5, 9, 25 and 26 are white, the same colour as
            // the chart background.
            TColor color = clSilver;
            switch (n) {
            case 1: color = clRed; break;
            // Series 2 draws as steps with a 4-pixel pen.
            case 2: color = clFuchsia; line->Stairs = true; line->LinePen.Width = 4; break;
            case 3: color = clTeal; break;
            case 4: case 5: case 9: case 25: case 26: color = clWhite; break;
            case 27: color = clGreen; break;
            case 28: color = clYellow; break;
            case 29: color = clBlue; break;
            case 30: color = clGray; break;
            case 31: color = clNavy; break;
            case 32: color = clMaroon; break;
            case 33: color = clLime; break;
            case 34: color = clOlive; break;
            case 35: color = clPurple; break;
            // Series 64 colours each point separately, while its series colour stays silver.
            case 64: line->ColorEachPoint = true; line->LinePen.Width = 2; break;
            }
            s->SetSeriesColor(color);
        }
        // Names follow the number, so Series7 is form->Series[7].
        s->SetName("Series" + std::to_string(n));
        s->SetParentChart(form->Chart1);
        form->Series[n] = s;
    }
}

}  // namespace

void BuildDrawForm(TDrawForm* form) {
    form->SetCaption("Визуальное представление работы реле");
    form->SetClientSize(792, 541);
    form->SetBorderStyle(TFormBorderStyle::bsSingle);
    form->SetBorderIcons(biSystemMenu);
    form->SetPosition(TPosition::poScreenCenter);

    // Panel1 starts 16 pixels above the client area and the chart starts 16 pixels down inside it,
    // so the chart's top meets the form's top edge.
    form->Panel1 = Add<TPanel>(form, form, "Panel1", 0, -16, 697, 500);
    form->Panel1->SetColor(clWhite);
    auto* chart = new TChart(form);
    chart->SetName("Chart1");
    chart->SetBounds(2, 16, 687, 473);
    chart->SetParent(form->Panel1);
    form->Chart1 = chart;
    chart->Title.Alignment = taLeftJustify;
    chart->Title.Font.SetName("Arial");
    chart->Title.Font.SetColor(clRed);
    chart->Title.Font.SetHeight(-16);
    chart->Title.Font.SetStyle(fsBold);
    chart->Title.Text.Add("Специальный");
    chart->BottomAxis = {0, 20, 1, true, true};
    chart->LeftAxis = {0, 50, 1, true, true};
    chart->BackColor = clWhite;
    // AddSeries parents every series to form->Chart1, so it runs only after Chart1 is assigned.
    AddSeries(form);

    // The bottom button strip spans 502 to 538, inside the 541-pixel client height.
    form->Panel3 = Add<TPanel>(form, form, "Panel3", 0, 502, 793, 37);
    form->Panel3->SetColor(clBackground);
    form->BitBtn2 = Add<TBitBtn>(form, form->Panel3, "BitBtn2", 12, 7, 141, 25, "Сохранить как *.bmp");
    form->BitBtn2->Font().SetColor(clBlack);
    form->BitBtn2->OnClick = On(form, &TDrawForm::BitBtn2Click);
    form->BitBtn1 = Add<TBitBtn>(form, form->Panel3, "BitBtn1", 168, 7, 114, 25, "Печать ...");
    form->BitBtn1->OnClick = On(form, &TDrawForm::BitBtn1Click);
    form->BitBtn3 = Add<TBitBtn>(form, form->Panel3, "BitBtn3", 298, 7, 114, 25, "Цвет линии");
    // BitBtn3 and BitBtn4 start disabled and get no click handler here.
    form->BitBtn3->SetEnabled(false);
    form->BitBtn4 = Add<TBitBtn>(form, form->Panel3, "BitBtn4", 427, 7, 114, 25, "Цвет по умолчанию");
    form->BitBtn4->SetEnabled(false);
    // Button1 is hidden but still bound to Button1Click.
    form->Button1 = Add<TButton>(form, form->Panel3, "Button1", 560, 8, 75, 25, "Button1");
    form->Button1->SetVisible(false);
    form->Button1->OnClick = On(form, &TDrawForm::Button1Click);
    form->Back = Add<TButton>(form, form->Panel3, "Back", 708, 7, 75, 25, "<  Назад");
    form->Back->OnClick = On(form, &TDrawForm::BackClick);

    // Panel2 is the settings column on the right, from x 696; SubPanel places every section inside
    // it.
    form->Panel2 = Add<TPanel>(form, form, "Panel2", 696, 1, 97, 496);
    form->Panel2->SetColor(clBackground);
    form->Panel4 = SubPanel(form, "Panel4", 3, 14);
    form->Label1 = Static(form, form->Panel4, "Label1", 14, 0, 70, 13, "УСТАНОВКИ");
    form->Panel11 = SubPanel(form, "Panel11", 18, 47);
    form->Label2 = Static(form, form->Panel11, "Label2", 8, 4, 50, 13, "Реле №");
    form->NumRele = Static(form, form->Panel11, "NumRele", 40, 24, 20, 13, "xx");
    form->Panel5 = SubPanel(form, "Panel5", 66, 47);
    form->Label3 = Static(form, form->Panel5, "Label3", 4, 2, 90, 13, "Время размыкания");
    form->Label4 = Static(form, form->Panel5, "Label4", 4, 28, 24, 13, "Тр=");
    form->Rzmk = Static(form, form->Panel5, "Rzmk", 30, 28, 64, 13, "Rzmk", false);
    form->Panel6 = SubPanel(form, "Panel6", 114, 47);
    form->Label5 = Static(form, form->Panel6, "Label5", 4, 2, 90, 13, "Время замыкания");
    form->Label6 = Static(form, form->Panel6, "Label6", 4, 28, 24, 13, "Тз=");
    form->Zmk = Static(form, form->Panel6, "Zmk", 30, 28, 64, 13, "Label4", false);
    form->Panel7 = SubPanel(form, "Panel7", 162, 47);
    form->Label7 = Static(form, form->Panel7, "Label7", 4, 2, 90, 26, "Длительность отработки");
    form->Label8 = Static(form, form->Panel7, "Label8", 4, 30, 24, 13, "Тд=");
    form->TimeVal = Static(form, form->Panel7, "TimeVal", 30, 30, 64, 13, "Label4", false);
    form->Panel8 = SubPanel(form, "Panel8", 210, 47);
    form->Label9 = Static(form, form->Panel8, "Label9", 4, 4, 90, 13, "Инверсия");
    form->Inversion = Static(form, form->Panel8, "Inversion", 4, 26, 90, 13, "Label4", false);
    // Panels 9 and 10 are 71 high so as to hold labels 28 to 30 pixels tall.
    form->Panel9 = SubPanel(form, "Panel9", 258, 71);
    form->AllRzd = Static(form, form->Panel9, "AllRzd", 2, 2, 93, 30, "Услов. перех. в сост. ожидания извешения");
    // AllRzd is made bold by Static, then its height is cut to 8 pixels.
    Bold(form->AllRzd, 8);
    form->Label10 = Static(form, form->Panel9, "Label10", 2, 36, 93, 30, "Взятие по всем ИИ", false);
    form->Panel10 = SubPanel(form, "Panel10", 330, 71);
    form->OneRzd = Static(form, form->Panel10, "OneRzd", 2, 2, 93, 30, "Услов. выхода из сост. ожид. извещения");
    form->Label11 = Static(form, form->Panel10, "Label11", 2, 41, 93, 28, "Взятие по одному из  ШС", false);
    form->Panel12 = SubPanel(form, "Panel12", 402, 47);
    form->Label12 = Static(form, form->Panel12, "Label12", 4, 4, 90, 13, "Количество ИИ");
    form->Label14 = Static(form, form->Panel12, "Label14", 4, 26, 24, 13, "ИИ=", false);
    form->II = Static(form, form->Panel12, "II", 30, 26, 60, 13, "Label4", false);
    // These labels wrap their captions within their fixed widths of 90 or 93 pixels.
    for (TLabel* wrapped : {form->Label3, form->Label5, form->Label7, form->AllRzd, form->Label10, form->OneRzd,
                            form->Label11})
        wrapped->WordWrap = true;
    // Panel14, the last section, ends at 493, within Panel2's 496 height, and is silver unlike the
    // other sections.
    form->Panel14 = SubPanel(form, "Panel14", 450, 44);
    form->Panel14->SetColor(clSilver);
    form->Label13 = Static(form, form->Panel14, "Label13", 8, 12, 84, 18, "Реле №1");
    form->Label13->Font().SetColor(clBlue);
    form->Label13->Font().SetHeight(-15);

    form->SaveDialog1 = new TSaveDialog(form);
    form->SaveDialog1->SetName("SaveDialog1");
    form->SaveDialog1->DefaultExt = "WMF";
    form->SaveDialog1->FileName = "demo.bmp";
    form->SaveDialog1->Filter = "Bitmap Format|*.BMP";
    form->SaveDialog1->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    form->Timer2 = new TTimer(form);
    form->Timer2->SetName("Timer2");
    // Timer2 calls Timer2Timer every 150 ms.
    form->Timer2->SetInterval(150);
    form->Timer2->SetOnTimer(On(form, &TDrawForm::Timer2Timer));
    form->ColorDialog = new TColorDialog(form);
    form->ColorDialog->SetName("ColorDialog");
}

}  // namespace relset47x
