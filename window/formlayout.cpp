/*
 * Builds the main window's controls from one static table. Each row gives a control's kind, design
 * name, parent name, position and size in twips, untranslated caption and font size. buildForm1
 * walks the table in order and finds each row's parent among the form's children by object name.
 * It then creates the widget through create, names it, gives it its font, converts its twips to
 * pixels and widens labels whose caption does not fit. Tab surfaces are parents too: the Tabs row
 * hands their names to TabControl::addPage, and later rows on a tab find them under those names,
 * so the table's order is what makes every lookup succeed.
 */
#include "formlayout.h"

#include "captionbutton.h"
#include "dropdownlist.h"
#include "fonts.h"
#include "lamp.h"
#include "portlist.h"
#include "responsechart.h"
#include "settingview.h"
#include "tabcontrol.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include <iterator>

namespace {

// Chooses which widget create makes for a row. ValueBox and TextBox differ only in alignment, and
// List and PortList differ only in whether listItems fills the list. Title alone gets the Kai
// font.
enum class Kind { Title, Label, Frame, Button, ValueBox, TextBox, List, PortList, Lamp, Tabs, Monitor, Grid, Progress,
                  Table, Chart, View, Check };

// One row of the form's design table. Every pointer is a string literal with static storage, so
// rows can be copied and kept freely.
struct Control
{
    Kind kind;
    // Becomes the widget's object name. Later rows' parent fields and controlOf find the control
    // by it, so names must be unique across the whole form.
    const char *name;
    const char *parent; // "" for the window, else a frame or a tab surface
    int left, top, width, height; // twips, relative to the parent
    const char *text;   // caption or initial text; words in the "Form1" context
    // Point size of the control's font: 9 unless the row gives one, such as 27.75 for the title or
    // 18 for addrbok.
    qreal points = 9;
    const char *sense = nullptr; // tells apart one word's two meanings (see switchWords)
};

// "打开" and "关闭" open and close the port, but switch the display and the
// relay test on and off: in English those are other words.
constexpr const char *switchWords[][2] = {QT_TRANSLATE_NOOP3("Form1", "打开", "switch"),
                                          QT_TRANSLATE_NOOP3("Form1", "关闭", "switch")};
// The disambiguation string both switch entries share, read from the first entry's second element.
// Rows that use switchWords[i][0] pass it as their sense, so translate looks up the switch meaning
// rather than the port meaning of the same word.
constexpr const char *switchSense = switchWords[0][1];

// Controls on a tab are placed relative to the tab control, strip included.
constexpr const char *tab0 = "SSTab1Tab0";
constexpr const char *tab1 = "SSTab1Tab1";
constexpr const char *tab2 = "SSTab1Tab2";
constexpr const char *tab3 = "SSTab1Tab3";
constexpr const char *tab4 = "SSTab1Tab4";

// tabSurfaces and tabCaptions are parallel arrays that create's Tabs case walks together. They
// must keep the same length and order, and a row whose parent is tabN lands on the page with the
// N-th caption.
const char *const tabSurfaces[] = {tab0, tab1, tab2, tab3, tab4};
const char *const tabCaptions[] = {QT_TRANSLATE_NOOP("Form1", "基本"), QT_TRANSLATE_NOOP("Form1", "上下限"),
                                   QT_TRANSLATE_NOOP("Form1", "单总线专用项"), QT_TRANSLATE_NOOP("Form1", "全部参数"),
                                   QT_TRANSLATE_NOOP("Form1", "线路")};

// In creation order: a parent comes before its children, and a control that
// lies over a frame without belonging to it comes after that frame.
const Control controls[] = {
    {Kind::Title, "Label5", "", 2280, 120, 5415, 615, QT_TRANSLATE_NOOP("Form1", "QV27设置软件"), 27.75},
    {Kind::Frame, "Frame1", "", 240, 120, 2295, 1095, QT_TRANSLATE_NOOP("Form1", "通迅口")},
    {Kind::PortList, "ComboPort", "", 360, 360, 855, 330, "COM1"},
    {Kind::List, "ComBPS", "Frame1", 1080, 240, 975, 330, "9600"},
    {Kind::Button, "cmdClosePort", "", 480, 720, 795, 345, QT_TRANSLATE_NOOP("Form1", "关闭")},
    {Kind::Button, "cmdOpenPort", "", 1440, 720, 825, 345, QT_TRANSLATE_NOOP("Form1", "打开")},
    {Kind::Label, "Label10", "", 8040, 960, 615, 255, QT_TRANSLATE_NOOP("Form1", "站地址")},
    {Kind::ValueBox, "localAddr", "", 8760, 840, 855, 375, "0"},
    {Kind::Tabs, "SSTab1", "", 240, 1320, 9375, 4335, ""},
    {Kind::Monitor, "txtMonitor", "", 480, 5880, 8835, 1095, ""},

    // 基本
    {Kind::Frame, "Frame2", tab0, 360, 600, 3015, 855, QT_TRANSLATE_NOOP("Form1", "通信地址设置")},
    {Kind::Button, "Command9", "Frame2", 120, 270, 840, 480, QT_TRANSLATE_NOOP("Form1", "读取设备通信地址")},
    {Kind::ValueBox, "addrbok", "Frame2", 1080, 270, 855, 480, "1", 18},
    {Kind::Button, "Command10", "Frame2", 2055, 270, 840, 480, QT_TRANSLATE_NOOP("Form1", "设置设备通信地址")},
    {Kind::Frame, "Frame3", tab0, 3600, 600, 3015, 855, QT_TRANSLATE_NOOP("Form1", "通道数设置")},
    {Kind::Button, "Command12", "Frame3", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::ValueBox, "TCnx", "Frame3", 975, 270, 1065, 480, "6", 15.75},
    {Kind::Button, "Command11", "Frame3", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::Frame, "Frame4", tab0, 360, 1560, 3015, 855, QT_TRANSLATE_NOOP("Form1", "数据显示更新时间设置（0.1S）")},
    {Kind::Button, "Command2", "Frame4", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::ValueBox, "XSTIM", "Frame4", 975, 270, 1065, 480, "10", 15.75},
    {Kind::Button, "Command3", "Frame4", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::Frame, "Frame5", tab0, 3600, 1560, 3015, 855, QT_TRANSLATE_NOOP("Form1", "波特率"), 10.5},
    {Kind::Button, "Command15", "Frame5", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::List, "bt", "Frame5", 975, 330, 1065, 375, QT_TRANSLATE_NOOP("Form1", "请选择"), 10.5},
    {Kind::Button, "Command16", "Frame5", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::Frame, "Frame6", tab0, 360, 2520, 2295, 855, QT_TRANSLATE_NOOP("Form1", "显示开关"), 10.5},
    {Kind::Button, "Command40", "Frame6", 120, 300, 615, 435, switchWords[0][0], 9, switchSense},
    {Kind::Button, "Command39", "Frame6", 840, 300, 615, 435, switchWords[1][0], 9, switchSense},
    {Kind::Button, "Command38", "Frame6", 1560, 300, 615, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Lamp, "LEDOO", tab0, 2760, 2880, 375, 375, ""},

    // 上下限
    {Kind::Frame, "Frame7", tab1, 240, 480, 4095, 855, QT_TRANSLATE_NOOP("Form1", "上限值设置(可输入一个小数位)")},
    {Kind::Button, "Command18", "Frame7", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::ValueBox, "high", "Frame7", 975, 300, 1065, 435, "0"},
    {Kind::Button, "Command19", "Frame7", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Button, "Command1", "Frame7", 3015, 300, 960, 435, QT_TRANSLATE_NOOP("Form1", "ALL SET")},
    {Kind::Frame, "Frame8", tab1, 240, 1560, 4095, 855, QT_TRANSLATE_NOOP("Form1", "下限值设置(可输入一个小数位)")},
    {Kind::Button, "Command20", "Frame8", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::ValueBox, "low", "Frame8", 975, 300, 1065, 435, "0"},
    {Kind::Button, "Command21", "Frame8", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Button, "Command4", "Frame8", 3015, 300, 960, 435, QT_TRANSLATE_NOOP("Form1", "ALL SET")},
    {Kind::Frame, "Frame9", tab1, 240, 2640, 4095, 855, QT_TRANSLATE_NOOP("Form1", "校正值设置(-12.8-12.7)")},
    {Kind::Button, "Command22", "Frame9", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::ValueBox, "wucai", "Frame9", 975, 300, 1065, 435, "0"},
    {Kind::Button, "Command23", "Frame9", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Button, "Command7", "Frame9", 3015, 300, 960, 435, QT_TRANSLATE_NOOP("Form1", "ALL SET")},
    {Kind::List, "T_ch", tab1, 240, 3720, 1575, 360, QT_TRANSLATE_NOOP("Form1", "请选择通道")},
    {Kind::Frame, "Frame10", tab1, 4560, 480, 4095, 855, QT_TRANSLATE_NOOP("Form1", "上限延迟时间设置(1-255 S)")},
    {Kind::Button, "Command24", "Frame10", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::ValueBox, "hightiam", "Frame10", 975, 300, 1065, 435, "0"},
    {Kind::Button, "Command25", "Frame10", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Button, "Command5", "Frame10", 3015, 300, 960, 435, QT_TRANSLATE_NOOP("Form1", "ALL SET")},
    {Kind::Frame, "Frame11", tab1, 4560, 1560, 4095, 855, QT_TRANSLATE_NOOP("Form1", "下限延迟时间设置(1-255 S)")},
    {Kind::Button, "Command26", "Frame11", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::ValueBox, "lowtiam", "Frame11", 975, 300, 1065, 435, "0"},
    {Kind::Button, "Command27", "Frame11", 2160, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Button, "Command6", "Frame11", 3015, 300, 960, 435, QT_TRANSLATE_NOOP("Form1", "ALL SET")},
    {Kind::Frame, "Frame12", tab1, 4560, 2640, 1815, 855, QT_TRANSLATE_NOOP("Form1", "继电器动作测试"), 10.5},
    {Kind::Button, "Command66", "Frame12", 120, 300, 735, 435, switchWords[0][0], 9, switchSense},
    {Kind::Button, "Command67", "Frame12", 960, 300, 735, 435, switchWords[1][0], 9, switchSense},
    {Kind::Frame, "Frame13", tab1, 6480, 2640, 2295, 855, QT_TRANSLATE_NOOP("Form1", "继电器动作模式"), 10.5},
    {Kind::Button, "Command8", "Frame13", 120, 300, 615, 435, QT_TRANSLATE_NOOP("Form1", "自动")},
    {Kind::Button, "Command13", "Frame13", 840, 300, 615, 435, QT_TRANSLATE_NOOP("Form1", "手动")},
    {Kind::Button, "Command14", "Frame13", 1560, 300, 615, 435, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::Lamp, "rymode", tab1, 8880, 3000, 375, 375, ""},

    // 单总线专用项
    {Kind::Frame, "Frame14", tab2, 240, 600, 6615, 975, QT_TRANSLATE_NOOP("Form1", "读取探头ID号")},
    {Kind::Button, "Command28", "Frame14", 120, 300, 855, 495, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::ValueBox, "ID1", "Frame14", 1200, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID2", "Frame14", 1800, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID3", "Frame14", 2400, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID4", "Frame14", 3000, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID5", "Frame14", 3600, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID6", "Frame14", 4200, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID7", "Frame14", 4800, 360, 495, 375, "0"},
    {Kind::ValueBox, "ID8", "Frame14", 5400, 360, 495, 375, "0"},
    {Kind::Frame, "Frame15", tab2, 240, 1680, 6495, 855, QT_TRANSLATE_NOOP("Form1", "设置通道的传感器编号")},
    {Kind::Button, "Command17", "Frame15", 120, 300, 735, 435, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::Label, "Label18", "Frame15", 1080, 360, 2520, 300, QT_TRANSLATE_NOOP("Form1", "将当前ID编号设置为探头"), 10.5},
    {Kind::ValueBox, "idmun", "Frame15", 3720, 270, 855, 480, "1", 15},
    {Kind::Button, "Command29", tab2, 240, 2640, 1695, 495, QT_TRANSLATE_NOOP("Form1", "读取表内ID号")},
    {Kind::ValueBox, "blid", tab2, 2040, 2640, 3735, 495, "", 15},
    {Kind::TextBox, "blidn", tab2, 5880, 2640, 495, 495, "1"},
    {Kind::Frame, "Frame16", tab2, 6840, 2520, 2295, 735, QT_TRANSLATE_NOOP("Form1", "转换模式设置")},
    {Kind::Button, "Command35", "Frame16", 120, 270, 975, 375, QT_TRANSLATE_NOOP("Form1", "分时")},
    {Kind::Button, "Command34", "Frame16", 1200, 270, 975, 375, QT_TRANSLATE_NOOP("Form1", "同时")},
    {Kind::Frame, "Frame17", tab2, 120, 3480, 3015, 735, QT_TRANSLATE_NOOP("Form1", "传感器内置EEPROM(0-65535)")},
    {Kind::Button, "Command31", "Frame17", 120, 270, 735, 375, QT_TRANSLATE_NOOP("Form1", "读取")},
    {Kind::ValueBox, "EEPROMDATA", "Frame17", 975, 240, 1065, 435, "10", 15.75},
    {Kind::Button, "Command30", "Frame17", 2160, 270, 735, 375, QT_TRANSLATE_NOOP("Form1", "设置")},
    {Kind::Frame, "Frame18", tab2, 3360, 3480, 2415, 735, QT_TRANSLATE_NOOP("Form1", "分辨率设置")},
    {Kind::Button, "Command33", "Frame18", 120, 270, 1035, 375, "0.0625"},
    {Kind::Button, "Command32", "Frame18", 1260, 270, 1035, 375, "0.1"},
    {Kind::Frame, "Frame19", tab2, 5880, 3480, 3375, 735, QT_TRANSLATE_NOOP("Form1", "设置状态设置")},
    {Kind::Button, "Command37", "Frame19", 240, 270, 1335, 375, QT_TRANSLATE_NOOP("Form1", "进入设置")},
    {Kind::Button, "Command36", "Frame19", 1800, 270, 1335, 375, QT_TRANSLATE_NOOP("Form1", "退出设置")},

    // 全部参数: the device settings as a form of rows on the left, the 50
    // channels beside them, the run's buttons and progress above.
    {Kind::Button, "readAllButton", tab3, 120, 450, 1080, 390, QT_TRANSLATE_NOOP("Form1", "全部读取")},
    {Kind::Button, "writeChangesButton", tab3, 1260, 450, 1260, 390, QT_TRANSLATE_NOOP("Form1", "写入更改")},
    {Kind::Button, "saveButton", tab3, 2580, 450, 900, 390, QT_TRANSLATE_NOOP("Form1", "保存…")},
    {Kind::Button, "loadButton", tab3, 3540, 450, 900, 390, QT_TRANSLATE_NOOP("Form1", "载入…")},
    {Kind::Button, "compareButton", tab3, 4500, 450, 1260, 390, QT_TRANSLATE_NOOP("Form1", "比较")},
    {Kind::Progress, "runProgress", tab3, 5880, 480, 2145, 330, ""},
    {Kind::Button, "cancelRunButton", tab3, 8145, 450, 1080, 390, QT_TRANSLATE_NOOP("Form1", "取消")},
    {Kind::Grid, "deviceView", tab3, 120, 930, 2700, 2430, ""},
    {Kind::Label, "tableSource", tab3, 120, 3420, 2700, 390, ""},
    {Kind::Label, "runStatus", tab3, 120, 3810, 2700, 420, ""},
    {Kind::Grid, "channelView", tab3, 2940, 930, 6285, 3300, ""},

    // 线路: finding the controllers on the line, and the line's statistics
    // with the last response times.
    {Kind::Button, "findButton", tab4, 120, 450, 1800, 390, QT_TRANSLATE_NOOP("Form1", "查找控制器")},
    {Kind::Button, "useButton", tab4, 1980, 450, 900, 390, QT_TRANSLATE_NOOP("Form1", "使用")},
    {Kind::Progress, "findProgress", tab4, 3000, 480, 2760, 330, ""},
    {Kind::Button, "findCancelButton", tab4, 5880, 450, 1080, 390, QT_TRANSLATE_NOOP("Form1", "取消")},
    {Kind::Button, "resetStatsButton", tab4, 8145, 450, 1080, 390, QT_TRANSLATE_NOOP("Form1", "清零")},
    {Kind::Table, "foundList", tab4, 120, 930, 4560, 1020, ""},
    {Kind::Label, "lineStatistics", tab4, 4800, 930, 4425, 1020, ""},
    {Kind::Label, "findStatus", tab4, 120, 1980, 9105, 300, ""},
    {Kind::Button, "listenButton", tab4, 120, 2310, 1080, 390, QT_TRANSLATE_NOOP("Form1", "监听")},
    {Kind::Button, "stopListenButton", tab4, 1260, 2310, 1080, 390, QT_TRANSLATE_NOOP("Form1", "停止")},
    {Kind::Label, "listenStationLabel", tab4, 2460, 2370, 360, 270, QT_TRANSLATE_NOOP("Form1", "站")},
    {Kind::TextBox, "listenStation", tab4, 2880, 2310, 720, 390, ""},
    {Kind::Check, "writesOnlyBox", tab4, 3720, 2340, 1560, 330, QT_TRANSLATE_NOOP("Form1", "只看写入")},
    {Kind::Button, "savePcapButton", tab4, 5340, 2310, 900, 390, QT_TRANSLATE_NOOP("Form1", "保存…")},
    {Kind::Button, "clearHeardButton", tab4, 6300, 2310, 900, 390, QT_TRANSLATE_NOOP("Form1", "清空")},
    // One design for every controller found above.
    {Kind::Button, "checkDesignButton", tab4, 7320, 2310, 930, 390, QT_TRANSLATE_NOOP("Form1", "对照设计…")},
    {Kind::Button, "applyDesignButton", tab4, 8295, 2310, 930, 390, QT_TRANSLATE_NOOP("Form1", "应用设计…")},
    {Kind::View, "heardView", tab4, 120, 2760, 6180, 1470, ""},
    {Kind::Chart, "responseChart", tab4, 6420, 2760, 2805, 1470, ""},
};

// Returns first through last inclusive as decimal strings, or an empty list when first is greater
// than last; numbers(1, 50) gives "1" up to "50".
QStringList numbers(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QString::number(n);
    return items;
}

// Items of the lists; the port list fills itself.
QStringList listItems(const QString &name)
{
    // Lists are matched by their design name. Any list not named here, PortList included, gets no
    // items from this function.
    if (name == QLatin1String("ComBPS"))
        return {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000", "56000", "57600", "115200"};
    // The controller's baud-rate register holds the index into this list.
    if (name == QLatin1String("bt"))
        return {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000", "57600", "115200"};
    // The channel selector offers channels 1 to 50.
    if (name == QLatin1String("T_ch"))
        return numbers(1, 50);
    return {};
}

// Each coordinate is divided by twipsPerPixel with integer division, which truncates. For example,
// Label10's 8040, 960, 615, 255 twips become 536, 64, 41, 17 pixels.
QRect pixels(const Control &c)
{
    return QRect(c.left / twipsPerPixel, c.top / twipsPerPixel, c.width / twipsPerPixel, c.height / twipsPerPixel);
}

// Makes the widget for one row under the given parent, with its caption or initial text translated
// in the Form1 context. Name, font and geometry are left to buildForm1, except that the title's
// font is set here.
QWidget *create(const Control &c, QWidget *parent)
{
    // Numbers and port names have no translation and stand as they are.
    const QString text = QCoreApplication::translate("Form1", c.text, c.sense);
    switch (c.kind) {
    // The title alone uses the Kai face, bold, centred and painted blue. buildForm1 skips its Song
    // font so this one survives.
    case Kind::Title: {
        auto *label = new QLabel(text, parent);
        QFont font = kaiFont(c.points);
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        // The colour goes through the palette's WindowText role, which is the role QLabel paints
        // its text with.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        return label;
    }
    case Kind::Label:
        return new QLabel(text, parent);
    case Kind::Frame:
        return new QGroupBox(text, parent);
    case Kind::Button:
        return new CaptionButton(text, parent);
    case Kind::ValueBox:
    // Both kinds are line edits; a ValueBox centres its number, while a TextBox keeps its text at
    // the left.
    case Kind::TextBox: {
        auto *box = new QLineEdit(text, parent);
        box->setAlignment(c.kind == Kind::ValueBox ? Qt::AlignCenter : Qt::AlignLeft);
        return box;
    }
    case Kind::List:
    case Kind::PortList: {
        // Both kinds share the DropDownList interface for filling and selecting, so the rest of
        // this case treats them alike.
        DropDownList *list = c.kind == Kind::PortList ? new PortList(parent) : new DropDownList(parent);
        list->addItems(listItems(QString::fromUtf8(c.name)));
        // Items are added before the search, so the initial text can select one: ComBPS's "9600"
        // is found at index 5. Text that matches no item, such as bt's or T_ch's prompt, is shown
        // unpicked instead.
        const int index = int(list->findText(text));
        if (index >= 0)
            list->selectItem(index);
        else
            list->showUnpicked(text);
        return list;
    }
    case Kind::Lamp:
        return new Lamp(parent);
    case Kind::Tabs: {
        // One page is added per caption. Each page is given its surface name, which later rows use
        // as their parent.
        auto *tabs = new TabControl(parent);
        for (size_t i = 0; i < std::size(tabCaptions); ++i)
            tabs->addPage(QCoreApplication::translate("Form1", tabCaptions[i]), QString::fromUtf8(tabSurfaces[i]));
        return tabs;
    }
    case Kind::Monitor: {
        // The monitor is read-only, with its vertical scroll bar always visible.
        auto *monitor = new QPlainTextEdit(parent);
        monitor->setReadOnly(true);
        monitor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return monitor;
    }
    case Kind::Grid:
        return new SettingView(parent);
    case Kind::Progress:
        return new QProgressBar(parent);
    case Kind::Table:
        return new QTableWidget(parent);
    case Kind::Chart:
        return new ResponseChart(parent);
    case Kind::View:
        return new QTableView(parent);
    case Kind::Check:
        return new QCheckBox(text, parent);
    }
    // Every enumerator returns inside the switch, so this line is reached only for a value outside
    // the enumeration.
    return nullptr;
}

// A label stands left of the box it names. A caption wider than the label
// the design gives it ("Station" where "站地址" fits) makes the label grow
// leftwards, into the empty room there, and keep its right edge by the box.
void fitLabel(QLabel *label)
{
    // The caption is measured in the label's own font, which buildForm1 sets before this call.
    // Measuring earlier would use the default font and give the wrong width.
    const int wanted = label->fontMetrics().horizontalAdvance(label->text());
    if (wanted <= label->width())
        return;
    QRect grown = label->geometry();
    // QRect::right is left + width - 1, so right + 1 - wanted gives a width of exactly wanted
    // while the right edge stays put. For example, Label10 spans 536 to 576 (41 pixels); with a
    // 60-pixel caption it gets left 517.
    grown.setLeft(grown.right() + 1 - wanted);
    label->setGeometry(grown);
    // Right alignment keeps the text against the box it names, however far the label grew.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// Creates every row's widget in table order under its named parent. The order of steps per widget
// matters: name, font, geometry, then label fitting and tab stops, which both measure in the font
// just set.
void buildForm1(QWidget *form)
{
    for (const Control &c : controls) {
        const QString parentName = QString::fromUtf8(c.parent);
        // An empty parent means the form itself. Otherwise findChild searches the form's whole
        // subtree by object name, so the parent's row must come earlier and its name must be
        // unique.
        QWidget *parent = parentName.isEmpty() ? form : form->findChild<QWidget *>(parentName);
        Q_ASSERT(parent);
        QWidget *widget = create(c, parent);
        widget->setObjectName(QString::fromUtf8(c.name));
        // The title keeps the Kai font that create gave it; every other control gets Song at its
        // row's size.
        if (c.kind != Kind::Title)
            widget->setFont(songFont(c.points));
        // The geometry is relative to the parent, matching the table's coordinates, which are
        // relative to their frame or tab surface.
        widget->setGeometry(pixels(c));
        if (c.kind == Kind::Label)
            fitLabel(static_cast<QLabel *>(widget));
        // The send line separates bytes with TABs; stops every eight average
        // characters keep a request on one line, as in a Windows edit box.
        if (auto *monitor = qobject_cast<QPlainTextEdit *>(widget))
            monitor->setTabStopDistance(8 * monitor->fontMetrics().averageCharWidth());
    }
    // The tooltip is set after the loop, once bt exists. If no such combo box is found, the
    // tooltip is skipped.
    if (auto *bt = form->findChild<QComboBox *>(QStringLiteral("bt")))
        bt->setToolTip(QCoreApplication::translate("Form1", "不支持43000"));
}
