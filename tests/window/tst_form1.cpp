/*
 * Checks the main settings window as it is built and used: its texts, enabled states, list items,
 * positions converted from design twips, fonts, whether captions and table headers fit in Chinese
 * and English, which buttons are bound to requests, the channel-count rule, how the channel list
 * tells typing from picking, access through WidgetFields, the port list, growth on the fourth tab,
 * and the language of Qt's own boxes. Each test builds a fresh shown window through the Window
 * helper, so no state passes from one row to the next. Both the form's message sink and
 * WidgetFields append to the same list. A row that needs English builds an InLanguage before its
 * Window, so the window is made in that language and Chinese returns when the row ends.
 * installFontFallbacks runs once, before any window is built.
 */
#include "catalogue.h"
#include "dropdownlist.h"
#include "fonts.h"
#include "language.h"
#include "lamp.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "portlist.h"
#include "portname.h"
#include "settinggridmodel.h"
#include "settingtext.h"
#include "widgetfields.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// What a control shows: a caption, a box's text, a list's text.
QString shown(const QWidget *widget)
{
    // The fallback names the widget's class in angle brackets, for example <QTableView>, so a
    // control with no caption never equals an expected text, not even an empty one.
    if (auto *button = qobject_cast<const QPushButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(widget))
        return frame->title();
    if (auto *box = qobject_cast<const QLineEdit *>(widget))
        return box->text();
    if (auto *list = qobject_cast<const QComboBox *>(widget))
        return list->currentText();
    if (auto *box = qobject_cast<const QPlainTextEdit *>(widget))
        return box->toPlainText();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(widget->metaObject()->className()));
}

QStringList itemsOf(const QComboBox *list)
{
    // This collects the text of every item in order, whatever the box shows as its current text.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The window of a row is built in the row's language; Chinese again after it.
struct InLanguage
{
    // Any code other than "en" selects Chinese. If useLanguage returns false, the whole test run
    // is aborted rather than this one row failing.
    explicit InLanguage(const QString &code)
    {
        if (!useLanguage(code == QLatin1String("en") ? Language::English : Language::Chinese))
            qFatal("the English translation is not built in");
    }
    // The destructor always puts Chinese back. The other tests compare Chinese texts, and this
    // also covers a row that returns early from a failed QCOMPARE.
    ~InLanguage() { useLanguage(Language::Chinese); }
};

// The row generators go through Chinese first, then English.
const QStringList languages{QStringLiteral("zh"), QStringLiteral("en")};

// Pixels kept free at each side of a button's caption.
constexpr int captionAir = 6;

// A fresh window, shown, with its messages collected.
struct Window
{
    // The message sink is set before the window is shown, so any message raised while showing is
    // collected. The window test expects none.
    Window()
    {
        form.setMessageSink([this](const QString &text) { messages << text; });
        form.show();
    }
    // The search goes through all descendants. A missing name aborts the run, so a renamed control
    // shows up at once. T defaults to QWidget.
    template <typename T = QWidget> T *get(const QString &name)
    {
        T *widget = form.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    // Members are built in the order they are declared: form first, then messages, then fields. So
    // fields' sink points to a list that already exists, and the form it wraps exists too.
    Form1 form;
    QStringList messages;
    // Messages shown through WidgetFields land in the same list as the form's own messages.
    WidgetFields fields{form, [this](const QString &text) { messages << text; }};
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void window();
    void startState_data();
    void startState();
    void lists_data();
    void lists();
    void position_data();
    void position();
    void fonts_data();
    void fonts();
    void captionsFit_data();
    void captionsFit();
    void fourthTabFits_data();
    void fourthTabFits();
    void headersFit_data();
    void headersFit();
    void requestButtonsAreBound();
    void channelCount_data();
    void channelCount();
    void typingDoesNotPick_data();
    void typingDoesNotPick();
    void fieldsReachTheWidgets();
    void portListOffersPresentPorts();
    void fourthTabGrowsWithTheWindow();
    void qtOwnTextsFollowTheLanguage_data();
    void qtOwnTextsFollowTheLanguage();
};

// This runs once before every other slot, so every window is built after installFontFallbacks.
void TestForm1::initTestCase()
{
    installFontFallbacks();
}

// The fixed start size of 655×470 appears both as the current size and as equal minimum and
// maximum sizes. The title bar offers close, but neither minimise nor maximise.
void TestForm1::window()
{
    Window w;
    QCOMPARE(w.form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("QV-27设置系统(16版)"));
    QCOMPARE(w.form.size(), QSize(655, 470));
    QCOMPARE(w.form.minimumSize(), w.form.maximumSize());
    QVERIFY(!(w.form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(w.form.windowFlags() & Qt::WindowCloseButtonHint);

    QCOMPARE(w.get<QTabWidget>("SSTab1")->currentIndex(), 0);
    const QTabBar *tabs = w.get<QTabWidget>("SSTab1")->tabBar();
    QCOMPARE(tabs->count(), 6);
    QCOMPARE(tabs->tabText(0), QStringLiteral("基本"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("上下限"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("单总线专用项"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("全部参数"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("线路"));
    QCOMPARE(tabs->tabText(5), QStringLiteral("探头"));

    // Keyboard focus starts on the port list.
    QCOMPARE(w.form.focusWidget(), w.get("ComboPort"));

    // The tooltip has two lines separated by CRLF. The second keeps its trailing space.
    const QStringList tip = w.get("localAddr")->toolTip().split(QStringLiteral("\r\n"));
    QCOMPARE(tip, QStringList({QStringLiteral("指定设备站地址操作"), QStringLiteral("(0 为广播地址) ")}));
    QCOMPARE(w.get("bt")->toolTip(), QStringLiteral("不支持43000"));

    auto *monitor = w.get<QPlainTextEdit>("txtMonitor");
    QVERIFY(monitor->isReadOnly());
    QCOMPARE(monitor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Both lamps start with the same fill value.
    for (const char *lamp : {"LEDOO", "rymode"})
        QCOMPARE(w.get<Lamp>(QString::fromLatin1(lamp))->fillColour(), quint32(0x404040));
    // Building and showing the window must raise no message.
    QVERIFY(w.messages.isEmpty());
}

// Each row names a control, the text it shows at start and whether it is enabled. The text is read
// through shown, so it is the caption, the box text or the current text of the list.
void TestForm1::startState_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    // An empty expected text means the control starts blank. cmdClosePort and cancelRunButton are
    // the only controls listed that start disabled.
    const struct { const char *control, *text; bool enabled; } rows[] = {
        {"Label5", "QV27设置软件", true},
        {"Frame1", "通迅口", true},
        {"ComboPort", "COM1", true},
        {"ComBPS", "9600", true},
        {"cmdOpenPort", "打开", true},
        {"cmdClosePort", "关闭", false},
        {"Label10", "站地址", true},
        {"localAddr", "0", true},
        {"txtMonitor", "", true},
        {"Command9", "读取设备通信地址", true},
        {"addrbok", "1", true},
        {"Command10", "设置设备通信地址", true},
        {"TCnx", "6", true},
        {"XSTIM", "10", true},
        {"bt", "请选择", true},
        {"Command15", "读取", true},
        {"Command40", "打开", true},
        {"Command39", "关闭", true},
        {"Command38", "读取", true},
        {"high", "0", true},
        {"low", "0", true},
        {"wucai", "0", true},
        {"hightiam", "0", true},
        {"lowtiam", "0", true},
        {"Command1", "ALL SET", true},
        {"T_ch", "请选择通道", true},
        {"Command8", "自动", true},
        {"Command13", "手动", true},
        {"Command66", "打开", true},
        {"Command67", "关闭", true},
        {"ID1", "0", true},
        {"ID8", "0", true},
        {"Label18", "将当前ID编号设置为探头", true},
        {"idmun", "1", true},
        {"Command29", "读取表内ID号", true},
        {"blid", "", true},
        {"blidn", "1", true},
        {"EEPROMDATA", "10", true},
        {"Command33", "0.0625", true},
        {"Command32", "0.1", true},
        {"Command35", "分时", true},
        {"Command34", "同时", true},
        {"Command37", "进入设置", true},
        {"Command36", "退出设置", true},
        {"readAllButton", "全部读取", true},
        {"writeChangesButton", "写入更改", true},
        {"saveButton", "保存…", true},
        {"loadButton", "载入…", true},
        {"compareButton", "比较", true},
        {"cancelRunButton", "取消", false},
        {"runStatus", "", true},
    };
    // The control's own name doubles as the row's name.
    for (const auto &row : rows)
        QTest::newRow(row.control) << QString::fromLatin1(row.control) << QString::fromUtf8(row.text) << row.enabled;

    // Every frame by its caption.
    const char *const frames[] = {"通信地址设置", "通道数设置", "数据显示更新时间设置（0.1S）", "波特率", "显示开关",
                                  "上限值设置(可输入一个小数位)", "下限值设置(可输入一个小数位)",
                                  "校正值设置(-12.8-12.7)", "上限延迟时间设置(1-255 S)", "下限延迟时间设置(1-255 S)",
                                  "继电器动作测试", "继电器动作模式", "读取探头ID号", "设置通道的传感器编号",
                                  "转换模式设置", "传感器内置EEPROM(0-65535)", "分辨率设置", "设置状态设置"};
    // Numbering starts at 2 because Frame1, the port frame, is already covered above. The 18
    // captions give Frame2 to Frame19; for example, the fourth caption, 波特率, is Frame5.
    int number = 2;
    for (const char *caption : frames) {
        const QString name = QStringLiteral("Frame%1").arg(number++);
        QTest::newRow(qPrintable(name)) << name << QString::fromUtf8(caption) << true;
    }
}

void TestForm1::startState()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    Window w;
    const QWidget *widget = w.get(control);
    QCOMPARE(shown(widget), text);
    // isEnabled is also false when a parent is disabled, so this checks the state as the user sees
    // it.
    QCOMPARE(widget->isEnabled(), enabled);
}

// selected is the index the list reports at start. -1 means nothing is picked, even though bt and
// T_ch show a prompt text that is not one of their items.
void TestForm1::lists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");

    QStringList channels;
    // T_ch offers channels 1 to 50.
    for (int c = 1; c <= 50; ++c)
        channels << QString::number(c);
    // ComBPS starts on index 5, which is 9600. Unlike bt, it also holds 56000.
    QTest::newRow("ComBPS") << "ComBPS"
                            << QStringList{"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000",
                                           "56000", "57600", "115200"}
                            << 5;
    QTest::newRow("bt") << "bt"
                        << QStringList{"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000",
                                       "57600", "115200"}
                        << -1;
    QTest::newRow("T_ch") << "T_ch" << channels << -1;
}

void TestForm1::lists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    QFETCH(int, selected);

    Window w;
    auto *dropDown = w.get<DropDownList>(list);
    // Every list is editable, so text can be typed that is not one of its items.
    QVERIFY(dropDown->isEditable());
    QCOMPARE(itemsOf(dropDown), items);
    // selectedIndex is DropDownList's own index, not the current index of QComboBox.
    QCOMPARE(dropDown->selectedIndex(), selected);
}

void TestForm1::position_data()
{
    // Design positions in twips: left, top, width, height (0 where the design
    // leaves it to the control), relative to the window, the frame or the tab
    // control.
    QTest::addColumn<QString>("control");
    // relativeTo is either the window's own name or the name of the control whose coordinates are
    // used.
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<QRect>("twips");

    // Each row is a design rectangle in twips. The check divides by 15 to get pixels; here 2280/15
    // gives a left of 152.
    QTest::newRow("Label5") << "Label5" << "Form1" << QRect(2280, 120, 5415, 615);
    QTest::newRow("Frame1") << "Frame1" << "Form1" << QRect(240, 120, 2295, 1095);
    QTest::newRow("ComboPort") << "ComboPort" << "Form1" << QRect(360, 360, 855, 0);
    QTest::newRow("ComBPS in Frame1") << "ComBPS" << "Frame1" << QRect(1080, 240, 975, 0);
    QTest::newRow("cmdClosePort") << "cmdClosePort" << "Form1" << QRect(480, 720, 795, 345);
    QTest::newRow("cmdOpenPort") << "cmdOpenPort" << "Form1" << QRect(1440, 720, 825, 345);
    QTest::newRow("Label10") << "Label10" << "Form1" << QRect(8040, 960, 615, 255);
    QTest::newRow("localAddr") << "localAddr" << "Form1" << QRect(8760, 840, 855, 375);
    QTest::newRow("SSTab1") << "SSTab1" << "Form1" << QRect(240, 1320, 9375, 4335);
    QTest::newRow("txtMonitor") << "txtMonitor" << "Form1" << QRect(480, 5880, 8835, 1095);
    QTest::newRow("通信地址设置 on tab 0") << "Frame2" << "SSTab1" << QRect(360, 600, 3015, 855);
    QTest::newRow("波特率 on tab 0") << "Frame5" << "SSTab1" << QRect(3600, 1560, 3015, 855);
    QTest::newRow("LEDOO on tab 0") << "LEDOO" << "SSTab1" << QRect(2760, 2880, 375, 375);
    QTest::newRow("校正值设置 on tab 1") << "Frame9" << "SSTab1" << QRect(240, 2640, 4095, 855);
    QTest::newRow("T_ch on tab 1") << "T_ch" << "SSTab1" << QRect(240, 3720, 1575, 360);
    QTest::newRow("继电器动作模式 on tab 1") << "Frame13" << "SSTab1" << QRect(6480, 2640, 2295, 855);
    QTest::newRow("rymode on tab 1") << "rymode" << "SSTab1" << QRect(8880, 3000, 375, 375);
    QTest::newRow("读取探头ID号 on tab 2") << "Frame14" << "SSTab1" << QRect(240, 600, 6615, 975);
    // A top of -1 turns off the top check for the ID boxes, so only left, width and height are
    // compared.
    QTest::newRow("ID1 in its frame") << "ID1" << "Frame14" << QRect(1200, -1, 495, 375);
    QTest::newRow("ID8 in its frame") << "ID8" << "Frame14" << QRect(5400, -1, 495, 375);
    QTest::newRow("Command29 on tab 2") << "Command29" << "SSTab1" << QRect(240, 2640, 1695, 495);
    QTest::newRow("blid on tab 2") << "blid" << "SSTab1" << QRect(2040, 2640, 3735, 495);
    QTest::newRow("blidn on tab 2") << "blidn" << "SSTab1" << QRect(5880, 2640, 495, 495);
    QTest::newRow("传感器内置EEPROM on tab 2") << "Frame17" << "SSTab1" << QRect(120, 3480, 3015, 735);
    QTest::newRow("设置状态设置 on tab 2") << "Frame19" << "SSTab1" << QRect(5880, 3480, 3375, 735);
}

void TestForm1::position()
{
    QFETCH(QString, control);
    QFETCH(QString, relativeTo);
    QFETCH(QRect, twips);

    Window w;
    const QWidget *widget = w.get(control);
    // The window itself is matched by its object name. Any other name is looked up among its
    // children.
    const QWidget *reference = relativeTo == w.form.objectName() ? &w.form : w.get(relativeTo);
    // Show every tab once so that the style has laid each page out.
    auto *tabs = w.get<QTabWidget>("SSTab1");
    // The loop runs from the last tab down to the first, so tab 0, the start tab, is current again
    // when measuring begins.
    for (int i = tabs->count() - 1; i >= 0; --i)
        tabs->setCurrentIndex(i);

    // mapTo goes through every parent in between, so a control inside a frame on a tab page is
    // measured from the frame, the tab control or the window.
    const QRect actual(widget->mapTo(reference, QPoint(0, 0)), widget->size());
    // Integer division drops any remainder. For example, 975 twips wide gives 65 px and 855 gives
    // 57 px.
    QCOMPARE(actual.left(), twips.left() / 15);
    if (twips.top() >= 0)
        QCOMPARE(actual.top(), twips.top() / 15);
    QCOMPARE(actual.width(), twips.width() / 15);
    // A height of 0 means the design leaves it to the control, so that height is not checked (as
    // for ComboPort and ComBPS).
    if (twips.height() > 0)
        QCOMPARE(actual.height(), twips.height() / 15);
}

// Each row gives a control's font family, its size in points and its horizontal alignment. An
// alignment of -1 skips the alignment check.
void TestForm1::fonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("alignment");

    // AlignCenter is compared only through its horizontal part, AlignHCenter.
    const int centred = Qt::AlignCenter;
    QTest::newRow("Label5") << "Label5" << "楷体_GB2312" << 27.75 << centred;
    QTest::newRow("addrbok") << "addrbok" << "宋体" << 18.0 << centred;
    QTest::newRow("TCnx") << "TCnx" << "宋体" << 15.75 << centred;
    QTest::newRow("XSTIM") << "XSTIM" << "宋体" << 15.75 << centred;
    QTest::newRow("EEPROMDATA") << "EEPROMDATA" << "宋体" << 15.75 << centred;
    QTest::newRow("idmun") << "idmun" << "宋体" << 15.0 << centred;
    QTest::newRow("blid") << "blid" << "宋体" << 15.0 << centred;
    QTest::newRow("bt") << "bt" << "宋体" << 10.5 << -1;
    QTest::newRow("Label18") << "Label18" << "宋体" << 10.5 << -1;
    QTest::newRow("显示开关") << "Frame6" << "宋体" << 10.5 << -1;
    QTest::newRow("波特率") << "Frame5" << "宋体" << 10.5 << -1;
    QTest::newRow("继电器动作测试") << "Frame12" << "宋体" << 10.5 << -1;
    QTest::newRow("继电器动作模式") << "Frame13" << "宋体" << 10.5 << -1;
    QTest::newRow("high") << "high" << "宋体" << 9.0 << centred;
    QTest::newRow("ID3") << "ID3" << "宋体" << 9.0 << centred;
    QTest::newRow("localAddr") << "localAddr" << "宋体" << 9.0 << centred;
    QTest::newRow("blidn") << "blidn" << "宋体" << 9.0 << int(Qt::AlignLeft);
    QTest::newRow("Command19") << "Command19" << "宋体" << 9.0 << -1;
    QTest::newRow("通信地址设置") << "Frame2" << "宋体" << 9.0 << -1;
}

void TestForm1::fonts()
{
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(int, alignment);

    Window w;
    const QWidget *widget = w.get(control);
    QCOMPARE(widget->font().family(), family);
    // Fractional sizes such as 27.75 and 15.75 must come back exactly.
    QCOMPARE(widget->font().pointSizeF(), points);
    if (alignment >= 0) {
        // Rows with an alignment must name a QLabel or a QLineEdit. Only the horizontal bits are
        // compared, so the vertical alignment may differ.
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *box = qobject_cast<const QLineEdit *>(widget);
        QCOMPARE(int(label ? label->alignment() : box->alignment()) & int(Qt::AlignHorizontal_Mask),
                 alignment & int(Qt::AlignHorizontal_Mask));
    }

    // The face asked for, or one that stands in for it, draws the Chinese text.
    const QStringList standIns = family == QStringLiteral("宋体")
        ? QStringList{"宋体", "SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Zen Hei"}
        : QStringList{"楷体_GB2312", "KaiTi_GB2312", "KaiTi", "楷体", "AR PL UKai CN", "AR PL UKai TW",
                      "WenQuanYi Zen Hei"};
    QVERIFY2(standIns.contains(QFontInfo(widget->font()).family()), qPrintable(QFontInfo(widget->font()).family()));
}

// Rows are made for every named child of a captioned type, in each language. Unnamed children and
// Qt's internal "qt_" children are skipped.
void TestForm1::captionsFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    // This window is only used to collect control names. It is never shown, and each row builds
    // its own window in its own language.
    Form1 form;
    const auto widgets = form.findChildren<QWidget *>();
    for (const QString &language : languages) {
        for (const QWidget *widget : widgets) {
            const bool captioned = qobject_cast<const QPushButton *>(widget) || qobject_cast<const QLabel *>(widget)
                                   || qobject_cast<const QGroupBox *>(widget)
                                   || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget);
            if (captioned && !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
                QTest::addRow("%s %s", qPrintable(language), qPrintable(widget->objectName()))
                    << language << widget->objectName();
        }
    }
}

void TestForm1::captionsFit()
{
    // In English too: a caption that does not fit gets shorter words, never
    // a smaller font.
    QFETCH(QString, language);
    QFETCH(QString, control);
    // InLanguage is built before Window, so the window is made in the row's language.
    const InLanguage inLanguage(language);
    Window w;
    // Show every tab once so that the controls on it are laid out.
    auto *tabs = w.get<QTabWidget>("SSTab1");
    // Every tab is shown once, ending on tab 0, so controls on hidden pages have real sizes.
    for (int i = tabs->count() - 1; i >= 0; --i)
        tabs->setCurrentIndex(i);
    QWidget *widget = w.get(control);
    // The text is measured in the control's own font, since that is the font that draws it.
    const QFontMetrics metrics(widget->font());
    const QString text = shown(widget);

    QRect room;
    int flags = Qt::AlignCenter;
    // For a button, the room is the style's content rectangle. Word wrap is allowed, so a caption
    // may take two lines if the button is tall enough.
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // A button that opens a menu draws its arrow at the right.
        if (button->menu())
            room.setRight(room.right() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
        flags |= Qt::TextWordWrap;
    } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.lineWidth = 1;
        // The style draws the title from the label's left edge on; it must
        // end inside the frame.
        room = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        room.setRight(frame->rect().right());
        flags = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
        // For a list, the room is the contents of its edit box.
        room = list->lineEdit()->contentsRect();
        // Every item must fit the box too, not just the text shown at start.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(list->itemText(i)) <= room.width(), qPrintable(list->itemText(i)));
    } else if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        // A line edit's room leaves out its text margins as well as its frame.
        room = box->contentsRect().marginsRemoved(box->textMargins());
    } else {
        room = widget->contentsRect();
    }
    // An English button's caption has a little air at its sides, so that
    // it does not touch the frame. (The Chinese captions are the design's.)
    if (language == QLatin1String("en") && qobject_cast<QPushButton *>(widget))
        room.adjust(captionAir, 0, -captionAir, 0);
    // boundingRect places the text inside room with the same flags. Centred text that is too wide
    // spills over on both sides, so contains fails. For English buttons the room has already lost
    // captionAir on each side; with 6 px, an 80 px wide room keeps 68 px.
    const QRect needed = metrics.boundingRect(room, flags, text);
    // An empty text passes whatever its box. The failure message gives the size needed and the
    // room available, both with their positions.
    QVERIFY2(room.contains(needed) || text.isEmpty(),
             qPrintable(QStringLiteral("\"%1\" needs %2×%3 at %4,%5; room %6×%7 at %8,%9")
                            .arg(text)
                            .arg(needed.width()).arg(needed.height()).arg(needed.x()).arg(needed.y())
                            .arg(room.width()).arg(room.height()).arg(room.x()).arg(room.y())));
    // Boxes must also be tall enough for a line of their own font.
    if (qobject_cast<QLineEdit *>(widget))
        QVERIFY2(metrics.height() <= room.height(),
                 qPrintable(QStringLiteral("line %1 > %2").arg(metrics.height()).arg(room.height())));
}

// One row is made for each direct child of the fourth tab's page, SSTab1Tab3, which is index 3.
void TestForm1::fourthTabFits_data()
{
    QTest::addColumn<QString>("control");
    Form1 form;
    const auto controls = form.findChild<QWidget *>(QStringLiteral("SSTab1Tab3"))->findChildren<QWidget *>(
        QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *control : controls)
        QTest::newRow(qPrintable(control->objectName())) << control->objectName();
}

void TestForm1::fourthTabFits()
{
    // Every control of "全部参数" lies inside the page, below the tab strip,
    // clear of the others.
    QFETCH(QString, control);
    Window w;
    auto *tabs = w.get<QTabWidget>("SSTab1");
    // The fourth tab must be current so its page is laid out at its real size before anything is
    // measured.
    tabs->setCurrentIndex(3);
    const QWidget *widget = w.get(control);
    // The page and the control are both mapped into the tab control's coordinates. A page that
    // starts below the tab strip therefore also keeps its controls below it.
    const QRect page(tabs->currentWidget()->mapTo(tabs, QPoint(0, 0)), tabs->currentWidget()->size());
    const QRect at(widget->mapTo(tabs, QPoint(0, 0)), widget->size());
    QVERIFY2(page.contains(at), qPrintable(QStringLiteral("%1,%2 %3×%4 outside the page %5,%6 %7×%8")
                                               .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                               .arg(page.x()).arg(page.y()).arg(page.width()).arg(page.height())));
    // Siblings are compared in their parent's coordinates. The control itself is excluded, and any
    // sibling whose rectangle overlaps it fails with that sibling's name.
    const auto others = widget->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *other : others)
        QVERIFY2(other == widget || !other->geometry().intersects(widget->geometry()), qPrintable(other->objectName()));
}

// One row is made for each language, table, header orientation and non-empty header section. The
// caption is part of the row name, so Chinese and English rows stay apart.
void TestForm1::headersFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("section");
    for (const QString &language : languages) {
        // A window per language is needed here only to read its header captions. InLanguage
        // restores Chinese at the end of each pass of the loop.
        const InLanguage inLanguage(language);
        Window w;
        for (const char *name : {"deviceView", "channelView"}) {
            const auto *view = w.get<QTableView>(QString::fromLatin1(name));
            for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
                const int count =
                    orientation == Qt::Horizontal ? view->model()->columnCount() : view->model()->rowCount();
                for (int section = 0; section < count; ++section) {
                    const QString caption = view->model()->headerData(section, orientation).toString();
                    // Of the channel numbers, the widest is enough.
                    if (caption.isEmpty() || (orientation == Qt::Vertical && view->model()->columnCount() > 1
                                              && section + 1 < count))
                        continue;
                    // For a vertical header in a table with more than one column, only the last
                    // section is kept. A one-column table keeps every row caption.
                    QTest::addRow("%s %s %s", qPrintable(language), name, qPrintable(caption))
                        << language << QString::fromLatin1(name) << int(orientation) << section;
                }
            }
        }
    }
}

void TestForm1::headersFit()
{
    // Every caption of the two tables fits its header section, and so does
    // the widest value of its column in bold, as an edited cell shows it.
    QFETCH(QString, language);
    QFETCH(QString, view);
    QFETCH(int, orientation);
    QFETCH(int, section);
    const InLanguage inLanguage(language);
    Window w;
    auto *tabs = w.get<QTabWidget>("SSTab1");
    tabs->setCurrentIndex(3);
    auto *table = w.get<QTableView>(view);
    // orientation comes through as an int and picks the horizontal or the vertical header.
    const QHeaderView *header =
        orientation == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
    QVERIFY(!header->isHidden());
    const QString caption = table->model()->headerData(section, Qt::Orientation(orientation)).toString();
    const QFontMetrics metrics(header->font());
    // The header margin is counted on both sides of every line.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // For a column, across is the section width and down is the header height. For a row, across
    // is the vertical header's width and down is the section height.
    const int across = orientation == Qt::Horizontal ? header->sectionSize(section) : header->width();
    const int down = orientation == Qt::Horizontal ? header->height() : header->sectionSize(section);
    // A caption with its unit takes two lines: each fits across, both down.
    const QStringList lines = caption.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) + 2 * margin <= across,
                 qPrintable(QStringLiteral("\"%1\" needs %2 + margins, room %3").arg(line).arg(metrics.horizontalAdvance(line)).arg(across)));
    QVERIFY2(metrics.height() * lines.size() <= down,
             qPrintable(QStringLiteral("%1 lines of %2 > %3").arg(lines.size()).arg(metrics.height()).arg(down)));
    QFont bold = table->font();
    bold.setBold(true);
    // The bold font stands for how an edited cell is drawn.
    if (orientation == Qt::Vertical) {
        // Beside its caption, a row of the form shows the widest of its
        // values in bold: a baud rate, or the longest of its words.
        if (view != QLatin1String("deviceView"))
            return;
        // Only the device table goes on to the value check. Its model is the SettingGridModel that
        // settingAt is called on.
        const auto *model = static_cast<const SettingGridModel *>(table->model());
        // The choices come from settingChoices for the setting of this row, in operator notation.
        QStringList values = settingChoices(*model->settingAt(model->index(section, 0)).setting, ValueNotation::Operator);
        // 115200 is added as a further value for every row, so each row's first column must hold
        // it in bold as well.
        values << QStringLiteral("115200");
        for (const QString &value : std::as_const(values))
            QVERIFY2(QFontMetrics(bold).horizontalAdvance(value) + 2 * margin <= table->columnWidth(0),
                     qPrintable(QStringLiteral("\"%1\" beside \"%2\"").arg(value, caption)));
        return;
    }
    // The channel table's columns all fit the view: no sideways scrolling.
    QVERIFY(header->length() <= table->viewport()->width());
    // The widest value to check is a baud rate for the device table and "-3276.8" for the channel
    // table. Each column is checked in bold with two margins.
    const QString widest = view == QLatin1String("deviceView") ? QStringLiteral("115200") : QStringLiteral("-3276.8");
    QVERIFY(QFontMetrics(bold).horizontalAdvance(widest) + 2 * margin <= header->sectionSize(section));
}

// Catalogue::buttons lists the object names of the request buttons. The check is that every one
// exists on the window as a QPushButton.
void TestForm1::requestButtonsAreBound()
{
    // Every button of the register map is on the window, and every numbered
    // button is in the register map but the two that have no action.
    Window w;
    const QStringList requests = Catalogue::buttons();
    for (const QString &name : requests)
        QVERIFY2(w.form.findChild<QPushButton *>(name), qPrintable(name));

    // The pattern is anchored at both ends, so it takes names such as Command9 or Command40 and
    // leaves out names such as cmdOpenPort.
    const QRegularExpression numbered(QStringLiteral("^Command\\d+$"));
    const auto buttons = w.form.findChildren<QPushButton *>(numbered);
    QStringList unbound;
    for (const QPushButton *button : buttons) {
        if (!requests.contains(button->objectName()))
            unbound << button->objectName();
    }
    // Sorting makes the result independent of the order in which findChildren returns them.
    unbound.sort();
    QCOMPARE(unbound, QStringList({"Command36", "Command37"}));
}

// Values below 1 or above 50 show as 50, and so does 0.5 because it is below 1. Text that is not a
// number, an empty box or a grouped number such as 1,250 is left as typed. 12.5 lies inside the
// range and is kept.
void TestForm1::channelCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("60 gives 50") << "60" << "50";
    QTest::newRow("0 gives 50") << "0" << "50";
    QTest::newRow("-3 gives 50") << "-3" << "50";
    QTest::newRow("0.5 gives 50") << "0.5" << "50";
    QTest::newRow("51 gives 50") << "51" << "50";
    QTest::newRow("7 stays") << "7" << "7";
    QTest::newRow("50 stays") << "50" << "50";
    QTest::newRow("1 stays") << "1" << "1";
    QTest::newRow("12.5 stays") << "12.5" << "12.5";
    QTest::newRow("emptied box left alone") << "" << "";
    QTest::newRow("text left alone") << "x" << "x";
    QTest::newRow("grouped 1,250 is no number: left alone") << "1,250" << "1,250";
}

void TestForm1::channelCount()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    Window w;
    auto *box = w.get<QLineEdit>("TCnx");
    // The box is emptied with a real key press, so the rule sees the edit before the typed
    // characters arrive one by one.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);

    // A reply's value meets the same rule.
    w.fields.setText(QStringLiteral("TCnx"), typed);
    // Text set through WidgetFields, the way a reply fills the box, must end up the same as typed
    // text.
    QCOMPARE(box->text(), shown);
}

void TestForm1::typingDoesNotPick_data()
{
    // Keys on T_ch: "v" is the down arrow, "t:" types over the box's text,
    // "e" is Enter, "p:" picks an item from the open list by its text.
    QTest::addColumn<QStringList>("actions");
    // selected is DropDownList's index and text is what the box shows. Typing "7" shows 7 but
    // leaves -1 selected.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");

    QTest::newRow("untouched") << QStringList{} << -1 << "请选择通道";
    QTest::newRow("arrow picks 1") << QStringList{"v"} << 0 << "1";
    QTest::newRow("arrows pick 3") << QStringList{"v", "v", "v"} << 2 << "3";
    QTest::newRow("open list picks 7") << QStringList{"p:7"} << 6 << "7";
    QTest::newRow("typed 7") << QStringList{"t:7"} << -1 << "7";
    QTest::newRow("typed 7 and Enter") << QStringList{"t:7", "e"} << -1 << "7";
    QTest::newRow("picked 3, typed over") << QStringList{"v", "v", "v", "t:9", "e"} << -1 << "9";
    // Typing does not clear a later pick: picking 7 after typing 12 and Enter gives index 6.
    QTest::newRow("typed, then picked 7") << QStringList{"t:12", "e", "p:7"} << 6 << "7";
    QTest::newRow("picked 7, typed, picked 7 again") << QStringList{"p:7", "t:1", "p:7"} << 6 << "7";
}

void TestForm1::typingDoesNotPick()
{
    QFETCH(QStringList, actions);
    QFETCH(int, selected);
    QFETCH(QString, text);

    Window w;
    // T_ch lies on tab 1, which must be current for the list to take focus and open its popup.
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(1);
    auto *list = w.get<DropDownList>("T_ch");
    // Key clicks go to the list only once it has focus.
    list->setFocus();
    for (const QString &action : actions) {
        if (action == QLatin1String("v")) {
            QTest::keyClick(list, Qt::Key_Down);
        } else if (action == QLatin1String("e")) {
            QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        } else if (action.startsWith(QLatin1String("t:"))) {
            // Selecting all first makes the typed characters replace the text rather than add to
            // it.
            list->lineEdit()->selectAll();
            QTest::keyClicks(list->lineEdit(), action.mid(2));
        } else if (action.startsWith(QLatin1String("p:"))) {
            // QTRY_VERIFY keeps processing events until the popup is shown, or fails after its
            // timeout.
            list->showPopup();
            QAbstractItemView *view = list->view();
            QTRY_VERIFY(view->isVisible());
            // The item is found by its text, and scrollTo brings it into view before its centre is
            // clicked.
            const QModelIndex item = list->model()->index(list->findText(action.mid(2)), 0);
            view->scrollTo(item);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            // The popup must close after the click before the next action starts.
            QTRY_VERIFY(!view->isVisible());
        }
    }
    QCOMPARE(list->currentText(), text);
    QCOMPARE(list->selectedIndex(), selected);
    // WidgetFields must report the same index as the list itself.
    QCOMPARE(w.fields.selectedIndex(QStringLiteral("T_ch")), selected);
}

// Values written through WidgetFields must reach the widgets and read back the same way.
void TestForm1::fieldsReachTheWidgets()
{
    Window w;
    w.fields.setText(QStringLiteral("high"), QStringLiteral("-12.8"));
    QCOMPARE(w.get<QLineEdit>("high")->text(), QStringLiteral("-12.8"));
    QCOMPARE(w.fields.text(QStringLiteral("high")), QStringLiteral("-12.8"));
    QCOMPARE(w.fields.text(QStringLiteral("T_ch")), QStringLiteral("请选择通道"));

    // Index 6 of bt's eleven items, counted from 0 at 300, is 19200.
    w.fields.setSelectedIndex(QStringLiteral("bt"), 6);
    QCOMPARE(w.get<QComboBox>("bt")->currentText(), QStringLiteral("19200"));
    QCOMPARE(w.fields.selectedIndex(QStringLiteral("bt")), 6);
    // A baud index the list does not hold leaves nothing picked.
    w.fields.setSelectedIndex(QStringLiteral("bt"), 11);
    // bt holds indexes 0 to 10, so 11 is out of range and reads back as -1.
    QCOMPARE(w.fields.selectedIndex(QStringLiteral("bt")), -1);

    w.fields.setFillColour(QStringLiteral("LEDOO"), 0xFF);
    QCOMPARE(w.get<Lamp>("LEDOO")->fillColour(), quint32(0xFF));
    // toColor reads the low byte as red and the third byte as blue, so 0xFF gives red and
    // 0x00FF0000 gives blue.
    QCOMPARE(Lamp::toColor(0xFF), QColor(Qt::red));
    QCOMPARE(Lamp::toColor(0x00FF0000), QColor(Qt::blue));
    w.fields.setFillColour(QStringLiteral("rymode"), 0);
    QCOMPARE(w.get<Lamp>("rymode")->fillColour(), quint32(0));

    // The text reaches the sink unchanged, CRLF included.
    w.fields.showMessage(QStringLiteral("请先选择\r\n"));
    QCOMPARE(w.messages, QStringList{QStringLiteral("请先选择\r\n")});
}

void TestForm1::portListOffersPresentPorts()
{
    Window w;
    auto *list = w.get<PortList>("ComboPort");
    // Typed text that is not one of the items must survive the popup opening and closing.
    list->setEditText(QStringLiteral("/dev/ttyUSB3"));
    // The items are read while the popup is open, after the list has had the chance to refresh
    // them.
    list->showPopup();
    const QStringList items = itemsOf(list);
    list->hidePopup();

    // The list always begins with COM1 to COM7.
    QCOMPARE(items.mid(0, 7), QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"}));
    // Every port present is offered once: those that COM1 to COM7 stand for
    // (ttyS0 to ttyS6 here) only under their COM name.
    QStringList comDevices;
    // commPortDevice gives the device that each COM number stands for.
    for (qint16 n = 1; n <= 7; ++n)
        comDevices << commPortDevice(n);
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports) {
        // A port counts as covered by a COM name when either its full system location or its short
        // name matches one of those devices.
        const bool comStandsForIt = comDevices.contains(port.systemLocation()) || comDevices.contains(port.portName());
        QVERIFY2(items.mid(7).count(port.portName()) == (comStandsForIt ? 0 : 1), qPrintable(port.portName()));
    }
    // The text typed before opening the popup is still shown after closing it.
    QCOMPARE(list->currentText(), QStringLiteral("/dev/ttyUSB3"));
}

// Only the fourth tab lets the window grow. The table and the monitor follow the window, and
// everything returns to the design's size and places when another tab is chosen.
void TestForm1::fourthTabGrowsWithTheWindow()
{
    Window w;
    const QSize fixed = w.form.size();
    auto *tabs = w.get<QTabWidget>("SSTab1");
    QWidget *table = w.get("channelView");
    QWidget *monitor = w.get("txtMonitor");
    const QRect tableBefore = table->geometry();
    const QRect monitorBefore = monitor->geometry();

    // On the first three tabs the window keeps the design's size.
    QCOMPARE(w.form.minimumSize(), fixed);
    // The design size is both the minimum and the maximum here, so the window cannot be resized.
    QCOMPARE(w.form.maximumSize(), fixed);

    tabs->setCurrentIndex(3);
    QCOMPARE(w.form.minimumSize(), fixed);
    // On the fourth tab the minimum stays the design size, while the maximum width is raised above
    // twice the design width.
    QVERIFY(w.form.maximumWidth() > 2 * fixed.width());
    w.form.resize(fixed + QSize(200, 150));
    // The window grows by 200×150. Layouts may be applied through events after resize returns, so
    // QTRY_COMPARE waits until the table has grown by the same amount.
    QTRY_COMPARE(table->geometry(), tableBefore.adjusted(0, 0, 200, 150));
    // The monitor moves down by the added 150 px of height and widens by the added 200 px of
    // width, keeping its own height.
    QCOMPARE(monitor->geometry(), monitorBefore.translated(0, 150).adjusted(0, 0, 200, 0));
    // The tab control's design size is 9375/15 × 4335/15, or 625×289 px, so it must now be
    // 825×439.
    QCOMPARE(tabs->size(), QSize(9375 / 15 + 200, 4335 / 15 + 150));
    // The first tabs' controls stay where the design put them.
    QCOMPARE(w.get("Frame1")->geometry().topLeft(), QPoint(240 / 15, 120 / 15));
    // Frame1 stays at 16,8 and localAddr at 584,56 px.
    QCOMPARE(w.get("localAddr")->geometry().topLeft(), QPoint(8760 / 15, 840 / 15));

    // Back on another tab, the design's size and places again.
    tabs->setCurrentIndex(1);
    // Choosing tab 1 puts back the design size, along with the original geometry of the monitor
    // and the table.
    QCOMPARE(w.form.size(), fixed);
    QCOMPARE(monitor->geometry(), monitorBefore);
    QCOMPARE(table->geometry(), tableBefore);
}

void TestForm1::qtOwnTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("question"); // the buttons of a yes/no question
    QTest::addColumn<QStringList>("message");  // the button of a message
    QTest::addColumn<QStringList>("dialog");   // the file dialog's Look in, Save and Cancel

    // The texts include the & mnemonic markers exactly as the buttons carry them.
    QTest::newRow("zh") << "zh" << QStringList{"是(&Y)", "否(&N)"} << QStringList{"确定"}
                        << QStringList{"查找范围：", "保存(&S)", "取消"};
    QTest::newRow("en") << "en" << QStringList{"&Yes", "&No"} << QStringList{"OK"}
                        << QStringList{"Look in:", "&Save", "Cancel"};
}

void TestForm1::qtOwnTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, question);
    QFETCH(QStringList, message);
    QFETCH(QStringList, dialog);
    // The language is switched before any box or dialog is built, so Qt's own texts are looked up
    // in that language.
    InLanguage in(language);

    // The buttons of the box on screen, in order, then the box is closed.
    const auto buttonsOfTheBox = [](const std::function<void()> &show) {
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *button : box->buttons())
                texts << button->text();
            texts.sort();
            box->reject();
        });
        show();
        return texts;
    };
    // Sorting both sides makes the comparison independent of the order in which the style lays out
    // the buttons.
    QStringList expected = question;
    expected.sort();
    // askQuestion must offer the yes and no pair, and showMessageBox a single button.
    QCOMPARE(buttonsOfTheBox([] { askQuestion(nullptr, QStringLiteral("?")); }), expected);
    QCOMPARE(buttonsOfTheBox([] { showMessageBox(nullptr, QStringLiteral("!")); }), message);

    QFileDialog files(nullptr);
    // Only Qt's own non-native dialog has label texts that can be read back.
    files.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode, the accept button is labelled Save rather than Open.
    files.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE((QStringList{files.labelText(QFileDialog::LookIn), files.labelText(QFileDialog::Accept),
                          files.labelText(QFileDialog::Reject)}),
             dialog);
}

// QTEST_MAIN creates a full GUI application, which the windows, popups and message boxes need.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
