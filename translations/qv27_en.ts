<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ApplyCommand</name>
    <message>
        <source>%1 只有每站各自的参数（%2），没有可写入的；未发送任何请求</source>
        <translation>%1 holds only settings each station keeps its own (%2), nothing to write; nothing was sent</translation>
    </message>
    <message>
        <source>站 %1：正在读取寄存器 %2/%3</source>
        <translation>station %1: reading registers %2/%3</translation>
    </message>
    <message>
        <source>站 %1：正在写入并读回 %2/%3</source>
        <translation>station %1: writing and reading back %2/%3</translation>
    </message>
    <message>
        <source>站 %1：正在读回 %2/%3</source>
        <translation>station %1: reading back %2/%3</translation>
    </message>
    <message>
        <source>%1；未写入任何值</source>
        <translation>%1; nothing was written</translation>
    </message>
    <message>
        <source>站 %1：与设计一致，无需写入</source>
        <translation>station %1: in step with the design, nothing to write</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>setting</translation>
    </message>
    <message>
        <source>控制器</source>
        <translation>controller</translation>
    </message>
    <message>
        <source>设计</source>
        <translation>design</translation>
    </message>
    <message>
        <source>原值</source>
        <translation>before</translation>
    </message>
    <message>
        <source>新值</source>
        <translation>after</translation>
    </message>
    <message>
        <source>已校验</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>站 %1：</source>
        <translation>station %1:</translation>
    </message>
    <message>
        <source>站</source>
        <translation>station</translation>
    </message>
    <message>
        <source>已写入</source>
        <translation>written</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>未能读出</source>
        <translation>could not be read</translation>
    </message>
    <message>
        <source>未询问</source>
        <translation>not asked</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>寄存器值 %1</source>
        <translation>register value %1</translation>
    </message>
    <message>
        <source>通道 %1 %2</source>
        <translation>channel %1 %2</translation>
    </message>
    <message>
        <source>%1 槽位 %2</source>
        <translation>%1 slot %2</translation>
    </message>
</context>
<context>
    <name>BackupCommand</name>
    <message>
        <source>%1；未写入它的备份</source>
        <translation>%1; no backup of it was written</translation>
    </message>
    <message>
        <source>%1：%2；未写入它的备份</source>
        <translation>%1: %2; no backup of it was written</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>cannot make the folder %1</translation>
    </message>
    <message>
        <source>站 %1：已保存 %2</source>
        <translation>station %1: saved %2</translation>
    </message>
</context>
<context>
    <name>BackupFile</name>
    <message>
        <source>%1 不是备份文件的键</source>
        <translation>%1 is not a key of a backup file</translation>
    </message>
    <message>
        <source>%1：%2 不是备份文件的键</source>
        <translation>%1: %2 is not a key of a backup file</translation>
    </message>
    <message>
        <source>缺少键 %1</source>
        <translation>the key %1 is missing</translation>
    </message>
    <message>
        <source>%1：缺少键 %2</source>
        <translation>%1: the key %2 is missing</translation>
    </message>
    <message>
        <source>%1 须为 %2 到 %3 的整数</source>
        <translation>%1 must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>%1 为 %2，须为 %3 到 %4 的整数</source>
        <translation>%1 is %2: it must be a whole number from %3 to %4</translation>
    </message>
    <message>
        <source>不是 JSON：%1（第 %2 字节）</source>
        <translation>not JSON: %1 at byte %2</translation>
    </message>
    <message>
        <source>不是 QV-27 参数备份：文件中没有 JSON 对象</source>
        <translation>not a QV-27 backup: the file holds no JSON object</translation>
    </message>
    <message>
        <source>不是 QV-27 参数备份：format 不是文字</source>
        <translation>not a QV-27 backup: format is not text</translation>
    </message>
    <message>
        <source>不是 QV-27 参数备份：format 为“%1”，不是“%2”</source>
        <translation>not a QV-27 backup: format is &quot;%1&quot;, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>（不是数）</source>
        <translation>(not a number)</translation>
    </message>
    <message>
        <source>saved 须为 ISO 8601 格式的日期时间，如 2026-12-13T10:46:00Z</source>
        <translation>saved must be a date and time in ISO 8601, such as 2026-12-13T10:46:00Z</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>device 须为由参数组成的对象</source>
        <translation>device must be an object of settings</translation>
    </message>
    <message>
        <source>%1 须为 %2 项的列表</source>
        <translation>%1 must be a list of %2 entries</translation>
    </message>
    <message>
        <source>%1 有 %2 项：备份应有 %3 项，%4 为 %5 到 %6</source>
        <translation>%1 has %2 entries: a backup has %3, %4 %5 to %6</translation>
    </message>
    <message>
        <source>%1 第 %2 项</source>
        <translation>%1 entry %2</translation>
    </message>
    <message>
        <source>%1 须为对象</source>
        <translation>%1 must be an object</translation>
    </message>
    <message>
        <source>%1：%2 %3 出现了两次</source>
        <translation>%1: %2 %3 appears twice</translation>
    </message>
    <message>
        <source>通道 %1</source>
        <translation>channel %1</translation>
    </message>
    <message>
        <source>%1 槽位 %2</source>
        <translation>%1 slot %2</translation>
    </message>
    <message>
        <source>%1 为 %2，超出范围 %3</source>
        <translation>%1 is %2, outside its range %3</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>version %1 不是本程序能读的版本：本程序读 version %2</source>
        <translation>version %1 is not one this program reads: it reads version %2</translation>
    </message>
    <message>
        <source>备份不完整：没有 %1</source>
        <translation>the backup is not complete: %1 is missing</translation>
    </message>
</context>
<context>
    <name>BackupSheet</name>
    <message>
        <source>第 %1 行 %2 列（%3）</source>
        <translation>row %1, %2 (column %3)</translation>
    </message>
    <message>
        <source>第 %1 行 %2 列</source>
        <translation>row %1, column %2</translation>
    </message>
    <message>
        <source>%1：表头“%2”不是 %3 表的列；列有 %4</source>
        <translation>%1: header &quot;%2&quot; is not a column of the %3 table; the columns are %4</translation>
    </message>
    <message>
        <source>%1：表头 %2 已在 %3 列</source>
        <translation>%1: header %2 is already in column %3</translation>
    </message>
    <message>
        <source>第 %1 行：key 之后缺少 value 列</source>
        <translation>row %1: the value column after key is missing</translation>
    </message>
    <message>
        <source>%1：“%2”在表头之外，这一列没有表头</source>
        <translation>%1: &quot;%2&quot; is outside the header: this column has no header</translation>
    </message>
    <message>
        <source>%1：没有值，可取 %2</source>
        <translation>%1: no value; it takes %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：没有键；键有 %2</source>
        <translation>%1: no key; the keys are %2</translation>
    </message>
    <message>
        <source>%1：%2 不是 key,value 表的键；键有 %3</source>
        <translation>%1: %2 is not a key of the key,value table; the keys are %3</translation>
    </message>
    <message>
        <source>%1：%2 已在第 %3 行</source>
        <translation>%1: %2 is already in row %3</translation>
    </message>
    <message>
        <source>%1：“%2”不是站地址，可取 0 到 255 的整数</source>
        <translation>%1: &quot;%2&quot; is not a station address; it takes a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>%1：“%2”不是通道号，可取 %3 到 %4 的整数</source>
        <translation>%1: &quot;%2&quot; is not a channel number; it takes a whole number from %3 to %4</translation>
    </message>
    <message>
        <source>%1：“%2”不是槽位，可取 %3 到 %4 的整数</source>
        <translation>%1: &quot;%2&quot; is not a slot; it takes a whole number from %3 to %4</translation>
    </message>
    <message>
        <source>%1：通道 %2 已在第 %3 行</source>
        <translation>%1: channel %2 is already in row %3</translation>
    </message>
    <message>
        <source>%1：槽位 %2 已在第 %3 行</source>
        <translation>%1: slot %2 is already in row %3</translation>
    </message>
    <message>
        <source>key,value 表</source>
        <translation>the key,value table</translation>
    </message>
    <message>
        <source>缺少 %1（station、saved 和控制器的参数）</source>
        <translation>%1 is missing (station, saved and the device settings)</translation>
    </message>
    <message>
        <source>%1 缺少 %2 行</source>
        <translation>%1 lacks the %2 row</translation>
    </message>
    <message>
        <source>key,value 表缺少 %1 行</source>
        <translation>the key,value table lacks the %1 row</translation>
    </message>
    <message>
        <source>缺少通道表：表头为 %1</source>
        <translation>the channel table is missing: its header is %1</translation>
    </message>
    <message>
        <source>通道表缺少通道 %1</source>
        <translation>the channel table lacks channel %1</translation>
    </message>
    <message>
        <source>第 %1 行（通道 %2）缺少 %3 列</source>
        <translation>row %1 (channel %2) lacks the %3 column</translation>
    </message>
    <message>
        <source>缺少 ID 表：表头为 %1</source>
        <translation>the ID table is missing: its header is %1</translation>
    </message>
    <message>
        <source>ID 表缺少槽位 %1</source>
        <translation>the ID table lacks slot %1</translation>
    </message>
    <message>
        <source>第 %1 行（槽位 %2）缺少 %3 列</source>
        <translation>row %1 (slot %2) lacks the %3 column</translation>
    </message>
    <message>
        <source>%1：“%2”不在任何表中；表从表头行开始：key,value、%3 或 %4</source>
        <translation>%1: &quot;%2&quot; is in no table; a table starts with its header row: key,value, %3 or %4</translation>
    </message>
    <message>
        <source>表格是空的</source>
        <translation>the sheet is empty</translation>
    </message>
    <message>
        <source>不是 UTF-8 文本：请把表格另存为 UTF-8 编码的 CSV</source>
        <translation>not UTF-8 text: save the sheet as CSV in UTF-8</translation>
    </message>
    <message>
        <source>第 %1 行：引号没有配对</source>
        <translation>row %1: a quote is never closed</translation>
    </message>
    <message>
        <source>%1：“%2”不是 ISO 8601 格式的日期时间，如 2026-12-13 10:46:00 UTC 或 2026-12-13T10:46:00Z（年在前；没有时区的时间按 --saved-zone 读）</source>
        <translation>%1: &quot;%2&quot; is not an ISO 8601 date and time, such as 2026-12-13 10:46:00 UTC or 2026-12-13T10:46:00Z (year first; a time without a zone is read in --saved-zone)</translation>
    </message>
    <message>
        <source>%1：“%2”没有时区（电子表格会去掉它），按 UTC 读取，因为 export 写的是 UTC；如果它是别的时区的时间，用 --saved-zone 给出时区</source>
        <translation>%1: &quot;%2&quot; has no time zone (a spreadsheet drops it); read as UTC, which is what export writes; if it is another zone&apos;s time, give the zone with --saved-zone</translation>
    </message>
</context>
<context>
    <name>BindCommand</name>
    <message>
        <source>站 %1：正在读取 ID 表</source>
        <translation>station %1: reading the ID table</translation>
    </message>
    <message>
        <source>通道 %1 现在是 %2：请取下它，只连接新的探头</source>
        <translation>channel %1 now has %2: take it off and connect the new probe alone</translation>
    </message>
    <message>
        <source>请只连接通道 %1 的探头</source>
        <translation>connect the probe for channel %1 alone</translation>
    </message>
    <message>
        <source>读到 %1，CRC 不符：是误读。请检查探头的接线和上拉电阻，并确认没有连着第二个探头</source>
        <translation>read %1, a misread (its CRC fails): check the probe&apos;s wiring and the pull-up, and that no second probe is still connected</translation>
    </message>
    <message>
        <source>读到 %1（%2），确认中</source>
        <translation>read %1 (%2), confirming</translation>
    </message>
    <message>
        <source>总线上仍是刚绑定的探头 %1：请取下它</source>
        <translation>the probe just bound, %1, is still on the bus: take it off</translation>
    </message>
    <message>
        <source>%1 已绑定到通道 %2，不再绑定到通道 %3</source>
        <translation>%1 is bound to channel %2 already; not bound to channel %3</translation>
    </message>
    <message>
        <source>%1 的系列码 %2 不是温度探头，不予绑定</source>
        <translation>%1: family %2 is no temperature sensor; not bound</translation>
    </message>
    <message>
        <source>通道 %1：%2 → %3（%4），已校验</source>
        <translation>channel %1: %2 → %3 (%4), verified</translation>
    </message>
    <message>
        <source>通道 %1 ← %2（%3），已校验</source>
        <translation>channel %1 ← %2 (%3), verified</translation>
    </message>
    <message>
        <source>已绑定 %1 个通道（共 %2 个）：%3；未绑定：%4</source>
        <translation>bound %1 of %2 channels: %3; not bound: %4</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>已停止；%1</source>
        <translation>stopped; %1</translation>
    </message>
    <message>
        <source>通道 %1 是 %2</source>
        <translation>channel %1 has %2</translation>
    </message>
    <message>
        <source>%1：已经绑定了探头，未写入任何内容；换探头请用 --replace，一次一个通道</source>
        <translation>%1 bound already; nothing written. To change a probe use --replace, one channel at a time</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 的通道 %2 的槽位写入后读回不符</source>
        <translation>the slot of channel %2 of %1 did not read back as written</translation>
    </message>
</context>
<context>
    <name>BusDesignDialog</name>
    <message>
        <source>参数</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>设计</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>控制器</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BusDesignPanel</name>
    <message>
        <source>一致</source>
        <translation>in step</translation>
    </message>
    <message>
        <source>%1 项不同</source>
        <translation>%1 differ</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>未能读出</source>
        <translation>could not be read</translation>
    </message>
    <message>
        <source>把“查找控制器”找到的每个控制器与一个设计（参数备份或表格，可只含部分参数）比较</source>
        <translation>Check every controller “Find controllers” found against a design (a backup file or a sheet, whole or partial)</translation>
    </message>
    <message>
        <source>把一个设计写入“查找控制器”找到的每个控制器，并逐项读回；每站保留自己的通信地址、波特率和 ID 表</source>
        <translation>Write a design to every controller “Find controllers” found and read each setting back; each station keeps its own address, baud rate and ID table</translation>
    </message>
    <message>
        <source>请先按“查找控制器”找出线路上的控制器</source>
        <translation>First press “Find controllers” to find the controllers on the line</translation>
    </message>
    <message>
        <source>%1：%2；未发送任何请求</source>
        <translation>%1: %2; nothing was sent</translation>
    </message>
    <message>
        <source>%1 只有每站各自的参数（%2）：没有可比较或写入的</source>
        <translation>%1 holds only settings each station keeps its own (%2): nothing to check or write</translation>
    </message>
    <message>
        <source>无法以 %1 波特打开串口：%2</source>
        <translation>Cannot open the port at %1 baud: %2</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>站</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>与设计比较</source>
        <translation>Against the design</translation>
    </message>
    <message>
        <source>已写入</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>已校验</source>
        <translation>Verified</translation>
    </message>
    <message>
        <source>设计 %1</source>
        <translation>Design %1</translation>
    </message>
    <message>
        <source>正在读取 %1 个控制器……</source>
        <translation>Reading %1 controllers…</translation>
    </message>
    <message>
        <source>本站写完后停止……</source>
        <translation>Stopping once this station is written…</translation>
    </message>
    <message>
        <source>读取时串口连接中断</source>
        <translation>The port connection was lost while reading</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>%1 个控制器中 %2 个与设计一致</source>
        <translation>%2 of %1 controllers in step with the design</translation>
    </message>
    <message>
        <source>站 %1：写入 %2 项参数</source>
        <translation>Station %1: %2 settings to write</translation>
    </message>
    <message>
        <source>站 %1：与设计一致，不写入</source>
        <translation>Station %1: in step with the design, nothing to write</translation>
    </message>
    <message>
        <source>站 %1：未能读出，不写入</source>
        <translation>Station %1: could not be read, nothing written</translation>
    </message>
    <message>
        <source>没有要写入的控制器</source>
        <translation>No controller needs writing</translation>
    </message>
    <message>
        <source>把设计 %1 写入这些控制器？<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
每个控制器保留自己的通信地址、波特率和 ID 表；写入的参数逐项读回校验。</source>
        <translation>Write the design %1 to these controllers?<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Each controller keeps its own address, baud rate and ID table; every setting written is read back and checked.</translation>
    </message>
    <message>
        <source>未写入</source>
        <translation>Nothing written</translation>
    </message>
    <message>
        <source>正在写入 %1 个控制器……</source>
        <translation>Writing %1 controllers…</translation>
    </message>
    <message>
        <source>已写入，一致</source>
        <translation>written, in step</translation>
    </message>
    <message>
        <source>写入时无应答</source>
        <translation>no reply while writing</translation>
    </message>
    <message>
        <source>%1 项未写好</source>
        <translation>%1 not written right</translation>
    </message>
    <message>
        <source>已写入 %1 个控制器，%2 个写好并校验</source>
        <translation>Wrote %1 controllers, %2 written and verified</translation>
    </message>
    <message>
        <source>写入时串口连接中断：%1</source>
        <translation>The port connection was lost while writing: %1</translation>
    </message>
    <message>
        <source>已取消：%1</source>
        <translation>Cancelled: %1</translation>
    </message>
</context>
<context>
    <name>BusListener</name>
    <message>
        <source>“%1”不是串口</source>
        <translation>&quot;%1&quot; is not a serial port</translation>
    </message>
</context>
<context>
    <name>CheckCommand</name>
    <message>
        <source>%1 只有每站各自的参数（%2），没有可比较的；未发送任何请求</source>
        <translation>%1 holds only settings each station keeps its own (%2), nothing to compare; nothing was sent</translation>
    </message>
    <message>
        <source>站 %1：正在读取寄存器 %2/%3</source>
        <translation>station %1: reading registers %2/%3</translation>
    </message>
    <message>
        <source>站 %1：与设计一致</source>
        <translation>station %1: in step</translation>
    </message>
    <message numerus="yes">
        <source>站 %1：%n 项不同</source>
        <translation>
            <numerusform>station %1: %n difference</numerusform>
            <numerusform>station %1: %n differences</numerusform>
        </translation>
    </message>
    <message>
        <source>站 %1：无应答</source>
        <translation>station %1: no reply</translation>
    </message>
    <message>
        <source>站 %1：未能读出</source>
        <translation>station %1: could not be read</translation>
    </message>
    <message>
        <source>站 %1：未询问</source>
        <translation>station %1: not asked</translation>
    </message>
    <message>
        <source>站 %1 为 %2</source>
        <translation>station %1 has %2</translation>
    </message>
    <message>
        <source>%1：设计为 %2；%3</source>
        <translation>%1: %2 in the design; %3</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ControllerFinder</name>
    <message>
        <source>%1 波特：站 0</source>
        <translation>%1 baud: station 0</translation>
    </message>
    <message>
        <source>%1 波特：站 %2/%3</source>
        <translation>%1 baud: station %2 of %3</translation>
    </message>
    <message>
        <source>%1 波特时有设备应答，但它的帧无法读出：波特率不对、有干扰，或 A、B 线接反</source>
        <translation>something answers at %1 baud, but its frames are unreadable: a wrong baud rate, noise, or A/B swapped</translation>
    </message>
    <message>
        <source>在任何波特率下都没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反，以及转换器</source>
        <translation>no bytes came back at any baud rate: check the controller&apos;s power and wiring, that A and B are not swapped, and the adapter</translation>
    </message>
    <message>
        <source>线路上有干扰：每个波特率都收到了无法读出的字节；只在前 %1 个这样的波特率下逐站询问过，%2 波特未逐站询问（可用 --bauds 指定）</source>
        <translation>the line is noisy: unreadable bytes came back at every rate; stations were asked one by one at the first %1 such rates only, not at %2 baud (choose rates with --bauds)</translation>
    </message>
    <message>
        <source>%1 波特：再问一次站 0</source>
        <translation>%1 baud: station 0 once more</translation>
    </message>
</context>
<context>
    <name>CtlCommand</name>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>cannot open port %1: %2</translation>
    </message>
    <message>
        <source>%2 上的站 %1</source>
        <translation>station %1 on %2</translation>
    </message>
    <message>
        <source>%1 没有应答（%2，已试 %3 次）</source>
        <translation>%1 did not answer about %2 after %3 tries</translation>
    </message>
    <message>
        <source>串口 %1 在询问%2 的 %3 时中断：%4</source>
        <translation>port %1 was lost while %2 was asked about %3: %4</translation>
    </message>
    <message>
        <source>站 %1</source>
        <translation>station %1</translation>
    </message>
    <message>
        <source>已取消；%1 保持上面所示的状态</source>
        <translation>cancelled; %1 was left as shown</translation>
    </message>
    <message>
        <source>寄存器 %1</source>
        <translation>register %1</translation>
    </message>
    <message>
        <source>%1（寄存器 %2）</source>
        <translation>%1 (register %2)</translation>
    </message>
    <message>
        <source>%1 拒绝读取 %2（异常码 %3）</source>
        <translation>%1 refused to read %2 (exception %3)</translation>
    </message>
    <message>
        <source>%1 的应答不可信：线路出错，重读 %2 的结果每次都不同</source>
        <translation>the replies of %1 cannot be trusted: the line misbehaved, and %2 read differently each time it was read again</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>站 0 有控制器应答，它的站地址是 %1，不是 %2</source>
        <translation>a controller answers at station %1, not %2</translation>
    </message>
    <message>
        <source>站 0 有应答，线路是通的：控制器可能正忙，或这些寄存器不应答</source>
        <translation>station 0 answers, so the line works: the controller may be busy, or does not answer for these registers</translation>
    </message>
    <message>
        <source>站 0 有应答，但它的帧无法读出：几个控制器同时应答，或波特率不对、有干扰、A、B 线接反</source>
        <translation>station 0 answers, but its frames are unreadable: several controllers answering at once, or a wrong baud rate, noise, or A/B swapped</translation>
    </message>
    <message>
        <source>没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反、转换器，以及波特率（qv27ctl find 会逐个尝试）</source>
        <translation>no bytes came back: check the controller&apos;s power and wiring, that A and B are not swapped, the adapter, and the baud rate (qv27ctl find tries each)</translation>
    </message>
    <message>
        <source>站 %1：正在读取寄存器 %2/%3</source>
        <translation>station %1: reading %2/%3 registers</translation>
    </message>
    <message>
        <source>站 %1 每次应答都无法读出，而其他站应答正常：可能有两个控制器使用同一个站地址 %1</source>
        <translation>every reply of station %1 came garbled while other stations answered cleanly: most likely two controllers share address %1</translation>
    </message>
    <message>
        <source>线路丢失了 %1 个请求：列表可能不全（无应答的站已各问过两次）</source>
        <translation>the line lost %1 requests: the list may be incomplete (each silent station was asked twice)</translation>
    </message>
</context>
<context>
    <name>Design</name>
    <message>
        <source>其中没有任何参数</source>
        <translation>it holds no setting</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
</context>
<context>
    <name>DesignOutput</name>
    <message>
        <source>设计中的 %1 不比较也不写入：每个控制器保留自己的</source>
        <translation>the design&apos;s %1 are neither compared nor written: each controller keeps its own</translation>
    </message>
    <message>
        <source>%1：%2；未发送任何请求</source>
        <translation>%1: %2; nothing was sent</translation>
    </message>
</context>
<context>
    <name>DiffCommand</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>setting</translation>
    </message>
</context>
<context>
    <name>ExchangeLog</name>
    <message>
        <source>无应答</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>无法写入通信记录（%1）：%2。本次运行不再记录。</source>
        <translation>Cannot write the exchange log (%1): %2. Nothing more is logged in this run.</translation>
    </message>
    <message>
        <source>无法创建文件夹</source>
        <translation>cannot create the folder</translation>
    </message>
</context>
<context>
    <name>ExchangeMeaning</name>
    <message>
        <source>探头EEPROM</source>
        <translation>Probe EEPROM</translation>
    </message>
    <message>
        <source>继电器动作测试</source>
        <translation>Relay test</translation>
    </message>
    <message>
        <source>探头ID号</source>
        <translation>Probe ID</translation>
    </message>
    <message>
        <source>通道 %1 %2</source>
        <translation>%2, channel %1</translation>
    </message>
    <message>
        <source>通道 %1–%2 %3</source>
        <translation>%3, channels %1–%2</translation>
    </message>
    <message>
        <source>寄存器 %1</source>
        <translation>register %1</translation>
    </message>
    <message>
        <source>寄存器 %1–%2</source>
        <translation>registers %1–%2</translation>
    </message>
    <message>
        <source>寄存器 %1–%2（%3 至 %4）</source>
        <translation>registers %1–%2 (%3 to %4)</translation>
    </message>
    <message>
        <source>异常应答 %1 %2</source>
        <translation>Exception reply %1 %2</translation>
    </message>
    <message>
        <source>读取%1</source>
        <translation>Read %1</translation>
    </message>
    <message>
        <source>写入寄存器 %1 = %2</source>
        <translation>Write register %1 = %2</translation>
    </message>
    <message>
        <source>设置%1 = %2</source>
        <translation>Set %1 = %2</translation>
    </message>
    <message>
        <source>写入%1</source>
        <translation>Write %1</translation>
    </message>
    <message>
        <source>寄存器值 %1</source>
        <translation>register value %1</translation>
    </message>
    <message>
        <source>…（共 %1 个）</source>
        <translation>… (%1 in all)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>设置%1</source>
        <translation>Set %1</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>%1：%2；未写入表格</source>
        <translation>%1: %2; no sheet written</translation>
    </message>
    <message>
        <source>%1；未写入表格</source>
        <translation>%1; no sheet written</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>saved %1</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>保存参数备份</source>
        <translation>Save a backup</translation>
    </message>
    <message>
        <source>载入参数备份</source>
        <translation>Load a backup</translation>
    </message>
    <message>
        <source>选择要比较的参数备份</source>
        <translation>Choose the backup to compare with</translation>
    </message>
    <message>
        <source>QV-27 参数备份 (*.json)</source>
        <translation>QV-27 backups (*.json)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>PDF 报告 (*.pdf)</source>
        <translation>PDF reports (*.pdf)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV sheets (*.csv)</translation>
    </message>
    <message>
        <source>QV-27 参数备份或表格 (*.json *.csv)</source>
        <translation>QV-27 backups and sheets (*.json *.csv)</translation>
    </message>
    <message>
        <source>选择设计（参数备份或表格，可只含部分参数）</source>
        <translation>Choose a design (a backup file or a sheet, whole or partial)</translation>
    </message>
</context>
<context>
    <name>FindCommand</name>
    <message>
        <source>查找中：%1</source>
        <translation>Finding: %1</translation>
    </message>
    <message>
        <source>网关的波特率</source>
        <translation>the gateway&apos;s rate</translation>
    </message>
    <message>
        <source>%1 波特</source>
        <translation>%1 baud</translation>
    </message>
    <message>
        <source>%1 个通道</source>
        <translation>%1 channels</translation>
    </message>
    <message>
        <source>通道数未读到</source>
        <translation>channel count not read</translation>
    </message>
    <message>
        <source>%1，站 %2：%3，%4 ms 应答</source>
        <translation>%1, station %2: %3, answered in %4 ms</translation>
    </message>
    <message>
        <source>查找时串口 %1 连接中断：%2</source>
        <translation>the port %1 was lost while finding: %2</translation>
    </message>
    <message>
        <source>%1 上的查找已取消</source>
        <translation>finding on %1 cancelled</translation>
    </message>
    <message>
        <source>%1 上没有找到控制器：%2</source>
        <translation>no controller found on %1: %2</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>站地址</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>通信地址设置</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>通道数设置</source>
        <translation>Channel count</translation>
    </message>
    <message>
        <source>数据显示更新时间设置（0.1S）</source>
        <translation>Update time (0.1 s)</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>显示开关</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>上限值设置(可输入一个小数位)</source>
        <translation>Upper limit (one decimal place)</translation>
    </message>
    <message>
        <source>下限值设置(可输入一个小数位)</source>
        <translation>Lower limit (one decimal place)</translation>
    </message>
    <message>
        <source>校正值设置(-12.8-12.7)</source>
        <translation>Correction (-12.8 to 12.7)</translation>
    </message>
    <message>
        <source>上限延迟时间设置(1-255 S)</source>
        <translation>Upper limit delay (1-255 s)</translation>
    </message>
    <message>
        <source>下限延迟时间设置(1-255 S)</source>
        <translation>Lower limit delay (1-255 s)</translation>
    </message>
    <message>
        <source>继电器动作模式</source>
        <translation>Relay mode</translation>
    </message>
    <message>
        <source>继电器动作测试</source>
        <translation>Relay test</translation>
    </message>
    <message>
        <source>读取探头ID号</source>
        <translation>Probe ID on the bus</translation>
    </message>
    <message>
        <source>设置通道的传感器编号</source>
        <translation>Enter the ID in the ID table</translation>
    </message>
    <message>
        <source>读取表内ID号</source>
        <translation>Read table ID</translation>
    </message>
    <message>
        <source>传感器内置EEPROM(0-65535)</source>
        <translation>Probe EEPROM (0-65535)</translation>
    </message>
    <message>
        <source>分辨率设置</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>转换模式设置</source>
        <translation>Conversion mode</translation>
    </message>
    <message>
        <source>基本</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>上下限</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>单总线专用项</source>
        <translation>1-Wire</translation>
    </message>
    <message>
        <source>全部参数</source>
        <translation>All settings</translation>
    </message>
    <message>
        <source>QV27设置软件</source>
        <translation>QV27 Setup</translation>
    </message>
    <message>
        <source>通迅口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>读取设备通信地址</source>
        <translation>Read address</translation>
    </message>
    <message>
        <source>设置设备通信地址</source>
        <translation>Set address</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>请选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>ALL SET</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>请选择通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>将当前ID编号设置为探头</source>
        <translation>Store ID as probe</translation>
    </message>
    <message>
        <source>分时</source>
        <translation>In turn</translation>
    </message>
    <message>
        <source>同时</source>
        <translation>Together</translation>
    </message>
    <message>
        <source>设置状态设置</source>
        <translation>Setup mode</translation>
    </message>
    <message>
        <source>进入设置</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>退出设置</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>全部读取</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>写入更改</source>
        <translation>Write edits</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>载入…</source>
        <translation>Load…</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>不支持43000</source>
        <translation>43000 is not supported</translation>
    </message>
    <message>
        <source>指定设备站地址操作<byte value="xd"/>
(0 为广播地址) </source>
        <translation>The station address of the device to work with<byte value="xd"/>
(0 is the broadcast address) </translation>
    </message>
    <message>
        <source>网络连接（tcp://）不使用波特率：串口速率由网关设定</source>
        <translation>A network connection (tcp://) has no baud rate: the gateway sets the line&apos;s speed</translation>
    </message>
    <message>
        <source>QV-27设置系统(16版)</source>
        <translation>QV-27 Setup (version 16)</translation>
    </message>
    <message>
        <source>打开</source>
        <comment>switch</comment>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <comment>switch</comment>
        <translation>Off</translation>
    </message>
    <message>
        <source>线路</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>查找控制器</source>
        <translation>Find controllers</translation>
    </message>
    <message>
        <source>使用</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>监听</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>站</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>只看写入</source>
        <translation>Writes only</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>正在监听 %1（不发送）：在“线路”页按“停止”后才能发送请求</source>
        <translation>Listening on %1 (sending nothing): press Stop on the Line tab to send requests again</translation>
    </message>
    <message>
        <source>已停止监听；按“打开”再与控制器通信</source>
        <translation>Listening stopped; press Open to talk to the controller again</translation>
    </message>
    <message>
        <source>已连接网关 %1</source>
        <translation>Connected to the gateway %1</translation>
    </message>
    <message>
        <source>串口 %1 已以 %2 波特打开</source>
        <translation>Port %1 opened at %2 baud</translation>
    </message>
    <message>
        <source>串口已关闭</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>本次在线路上已找到站 %1。</source>
        <translation>This session found stations %1 on the line. </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>本次向站 0 发出的请求曾有几个控制器同时应答。</source>
        <translation>Several controllers answered a request to station 0 at once in this session. </translation>
    </message>
    <message>
        <source>站地址为 0：线路上的每个控制器都会执行此写入。<byte value="xd"/>
<byte value="xd"/>
是否写入？</source>
        <translation>Station 0: every controller on the line will take this write.<byte value="xd"/>
<byte value="xd"/>
Write?</translation>
    </message>
    <message>
        <source>未写入：站地址为 0，线路上有多个控制器</source>
        <translation>Not written: station 0, and the line has several controllers</translation>
    </message>
    <message>
        <source>站 %1：已读取</source>
        <translation>Station %1: read</translation>
    </message>
    <message>
        <source>站 %1：已设置</source>
        <translation>Station %1: set</translation>
    </message>
    <message>
        <source>站 %1：拒绝（异常码 %2）</source>
        <translation>Station %1: refused (exception code %2)</translation>
    </message>
    <message>
        <source>站 %1：无应答，字段保留原值</source>
        <translation>Station %1: no reply, the field keeps its old value</translation>
    </message>
    <message>
        <source>站 %1：无应答，不知道是否已设置</source>
        <translation>Station %1: no reply, not known whether it was set</translation>
    </message>
    <message>
        <source>“全部参数”页上有 %1 项更改尚未写入控制器（粗体）。<byte value="xd"/>
<byte value="xd"/>
关闭前是否写入？</source>
        <translation>All settings: edits not yet written to the controller (in bold): %1.<byte value="xd"/>
<byte value="xd"/>
Write them before closing?</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>对照设计…</source>
        <translation>Check…</translation>
    </message>
    <message>
        <source>应用设计…</source>
        <translation>Apply…</translation>
    </message>
    <message>
        <source>探头</source>
        <translation>Probes</translation>
    </message>
    <message>
        <source>总线上的探头</source>
        <translation>On the bus</translation>
    </message>
    <message>
        <source>读取ID表</source>
        <translation>Read ID table</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
</context>
<context>
    <name>GetCommand</name>
    <message>
        <source>%1 的 %3 为 %2，超出范围 %4</source>
        <translation>%1 holds %2 in %3, outside its range %4</translation>
    </message>
</context>
<context>
    <name>HeardModel</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>站</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>请求</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
</context>
<context>
    <name>HeardText</name>
    <message>
        <source>CRC 错误，未解读</source>
        <translation>bad CRC, not decoded</translation>
    </message>
    <message>
        <source>站 %1，功能码 %2</source>
        <translation>station %1, function %2</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>function %1</translation>
    </message>
    <message>
        <source>；应答 CRC 错误</source>
        <translation>; the reply has a bad CRC</translation>
    </message>
    <message>
        <source>；应答存疑：也可能是之前一个未获应答请求的迟到应答，未解读</source>
        <translation>; the reply is in doubt: it may be the late reply to an earlier unanswered request, not decoded</translation>
    </message>
</context>
<context>
    <name>ImportCommand</name>
    <message>
        <source>--base %1：%2；未写入备份</source>
        <translation>--base %1: %2; no backup written</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1：%2；未写入备份</source>
        <translation>%1: %2; no backup written</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>saved %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>--lang 须为 zh（中文）或 en（英文）</source>
        <translation>--lang takes zh (Chinese) or en (English)</translation>
    </message>
    <message>
        <source>--lang 须为 zh（中文）或 en（英文），不能是“%1”</source>
        <translation>--lang takes zh (Chinese) or en (English), not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文字的语言：zh（中文）或 en（英文）；不给出时随系统语言。</source>
        <translation>Language of the texts: zh (Chinese) or en (English); without it, the system&apos;s language.</translation>
    </message>
</context>
<context>
    <name>LimitOrder</name>
    <message>
        <source>通道 %1：upper_limit %2 低于 lower_limit %3。控制器的手册没有规定两者的大小，控制器照写入的值保存；这个通道在任何温度下都会报警</source>
        <translation>channel %1: upper_limit %2 is below lower_limit %3. The controller&apos;s manual sets no order between the two and the controller keeps them as written; this channel will be in alarm at every temperature</translation>
    </message>
</context>
<context>
    <name>LineStatistics</name>
    <message>
        <source>%1 个请求</source>
        <translation>%1 requests</translation>
    </message>
    <message>
        <source>%1 个有应答</source>
        <translation>%1 answered</translation>
    </message>
    <message>
        <source>%1 个无应答</source>
        <translation>%1 no reply</translation>
    </message>
    <message>
        <source>%1 个坏帧</source>
        <translation>%1 spoilt</translation>
    </message>
    <message>
        <source>%1 个异常应答</source>
        <translation>%1 exception replies</translation>
    </message>
    <message>
        <source>%1 个迟到应答</source>
        <translation>%1 late</translation>
    </message>
    <message>
        <source>%1 个不符的帧</source>
        <translation>%1 misfit</translation>
    </message>
    <message>
        <source>%1 个多余的帧</source>
        <translation>%1 extra frames</translation>
    </message>
    <message>
        <source>应答时间 %1/%2/%3 ms（最小/中位/最大）</source>
        <translation>response %1/%2/%3 ms (min/median/max)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 段不成帧的字节</source>
        <translation>%1 runs of stray bytes</translation>
    </message>
</context>
<context>
    <name>LineTab</name>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>站</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>应答 (ms)</source>
        <translation>Reply (ms)</translation>
    </message>
    <message>
        <source>无法打开串口：%1</source>
        <translation>Cannot open the port: %1</translation>
    </message>
    <message>
        <source>查找中……</source>
        <translation>Finding…</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>gateway</translation>
    </message>
    <message>
        <source>查找时串口连接中断</source>
        <translation>The port was lost while finding</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>没有找到控制器：%1</source>
        <translation>No controller found: %1</translation>
    </message>
    <message>
        <source>找到 %1 个控制器：选中一个，按“使用”</source>
        <translation>Found %1 controller(s): select one and press &quot;Use&quot;</translation>
    </message>
    <message>
        <source>无法以 %1 波特打开串口：%2</source>
        <translation>Cannot open the port at %1 baud: %2</translation>
    </message>
    <message>
        <source>串口已以 %1 波特打开，站地址为 %2</source>
        <translation>The port is open at %1 baud, and the station is %2</translation>
    </message>
    <message>
        <source>请求 %1，有应答 %2，无应答 %3，坏帧 %4
异常应答 %5，迟到 %6，不符 %7，多余 %8</source>
        <translation>Requests %1, answered %2, no reply %3, spoilt %4
exceptions %5, late %6, misfit %7, extra %8</translation>
    </message>
    <message>
        <source>经网关 %1，站地址为 %2</source>
        <translation>Through the gateway %1, station %2</translation>
    </message>
    <message>
        <source>
应答时间（ms）：最近 %1，最小 %2，中位 %3，95%&#xa0;%4，最大 %5</source>
        <translation>
Response (ms): last %1, min %2, median %3, 95%&#xa0;%4, max %5</translation>
    </message>
    <message>
        <source>
查找：%1 次探询，另计</source>
        <translation>
Finding: %1 probes, counted apart</translation>
    </message>
</context>
<context>
    <name>ListenPanel</name>
    <message>
        <source>保存监听到的帧</source>
        <translation>Save the frames heard</translation>
    </message>
    <message>
        <source>pcap 文件 (*.pcap)</source>
        <translation>pcap files (*.pcap)</translation>
    </message>
    <message>
        <source>监听的串口连接中断：%1</source>
        <translation>The port listened on was lost: %1</translation>
    </message>
    <message>
        <source>波特率：请输入每秒位数，如 9600</source>
        <translation>Baud rate: type the bits per second, such as 9600</translation>
    </message>
    <message>
        <source>无法监听串口 %1：%2</source>
        <translation>Cannot listen on port %1: %2</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>CSV 表格，表中所示 (*.csv)</source>
        <translation>CSV sheet of the table as shown (*.csv)</translation>
    </message>
    <message>
        <source>监听 %1，%2 波特（不发送）：按“停止”结束</source>
        <translation>Listening on %1 at %2 baud (sending nothing): press Stop to end</translation>
    </message>
    <message>
        <source>已停止监听</source>
        <translation>Listening stopped</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
</context>
<context>
    <name>MonitorCommand</name>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>cannot open port %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>串口 %1 连接中断：%2</source>
        <translation>the port %1 was lost: %2</translation>
    </message>
    <message>
        <source>正在监听 %1（%2 波特），只听不发；Ctrl-C 停止</source>
        <translation>listening on %1 (%2 baud), sending nothing; Ctrl-C stops</translation>
    </message>
    <message>
        <source>%1 次交换，%2 个坏帧，%3 次无应答，%4 次应答存疑</source>
        <translation>%1 exchanges, %2 spoilt frames, %3 no reply, %4 replies in doubt</translation>
    </message>
    <message>
        <source>站 %1：%2 次交换，%3 个坏帧，%4 次无应答，%5 次应答存疑</source>
        <translation>station %1: %2 exchanges, %3 spoilt frames, %4 no reply, %5 replies in doubt</translation>
    </message>
</context>
<context>
    <name>MonitorText</name>
    <message>
        <source>发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>illegal data value</translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation>device failure</translation>
    </message>
    <message>
        <source>未知异常码</source>
        <translation>unknown exception code</translation>
    </message>
    <message>
        <source>异常应答: 功能码 %1, 异常码 %2 %3</source>
        <translation>Exception reply: function %1, code %2 %3</translation>
    </message>
</context>
<context>
    <name>NetworkAddress</name>
    <message>
        <source>网络地址缺少主机和端口：应为 tcp://主机:端口</source>
        <translation>The network address lacks host and port: it should be tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>IPv6 地址缺少“]”：应为 tcp://[地址]:端口</source>
        <translation>The IPv6 address lacks &quot;]&quot;: it should be tcp://[ADDRESS]:PORT</translation>
    </message>
    <message>
        <source>方括号内不是 IPv6 地址：%1</source>
        <translation>Not an IPv6 address in the brackets: %1</translation>
    </message>
    <message>
        <source>IPv6 地址的“]”后应为“:端口”</source>
        <translation>The IPv6 address&apos;s &quot;]&quot; should be followed by &quot;:PORT&quot;</translation>
    </message>
    <message>
        <source>IPv6 地址须放在方括号内：tcp://[地址]:端口</source>
        <translation>An IPv6 address goes in brackets: tcp://[ADDRESS]:PORT</translation>
    </message>
    <message>
        <source>网络地址缺少主机：应为 tcp://主机:端口</source>
        <translation>The network address lacks a host: it should be tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>主机名“%1”含有无效字符</source>
        <translation>Host name &quot;%1&quot; has characters a host name cannot have</translation>
    </message>
    <message>
        <source>网络地址缺少端口：应为 tcp://%1:端口</source>
        <translation>The network address lacks a port: it should be tcp://%1:PORT</translation>
    </message>
    <message>
        <source>端口“%1”无效：须为 1 到 65535</source>
        <translation>Port &quot;%1&quot; is not valid: it must be 1 to 65535</translation>
    </message>
</context>
<context>
    <name>OptionText</name>
    <message>
        <source>“%1”不是站地址，也不是 7-12 这样的范围</source>
        <translation>&quot;%1&quot; is not a station address or a range such as 7-12</translation>
    </message>
    <message>
        <source>站 %1 不在 0 到 255 之间</source>
        <translation>station %1 is not from 0 to 255</translation>
    </message>
    <message>
        <source>范围 %1-%2 是从大到小</source>
        <translation>the range %1-%2 runs downwards</translation>
    </message>
    <message>
        <source>站 %1 列出了两次</source>
        <translation>station %1 is listed twice</translation>
    </message>
    <message>
        <source>方括号内的地址后面应为 :端口，如 [::1]:1502</source>
        <translation>an address in brackets is followed by :PORT, e.g. [::1]:1502</translation>
    </message>
    <message>
        <source>IPv6 地址须放在方括号内，如 [::1]:1502</source>
        <translation>an IPv6 address goes in brackets, e.g. [::1]:1502</translation>
    </message>
    <message>
        <source>“%1”不是 0 到 65535 之间的端口</source>
        <translation>&quot;%1&quot; is not a port from 0 to 65535</translation>
    </message>
    <message>
        <source>“%1”不是 IP 地址</source>
        <translation>&quot;%1&quot; is not an IP address</translation>
    </message>
    <message>
        <source>“%1”不是请求序号，也不是 7-9 这样的范围</source>
        <translation>&quot;%1&quot; is not a request number or a range such as 7-9</translation>
    </message>
    <message>
        <source>请求序号 %1 不在 1 到 %2 之间</source>
        <translation>request number %1 is not from 1 to %2</translation>
    </message>
    <message>
        <source>列出的请求多于 %1 个</source>
        <translation>more than %1 requests listed</translation>
    </message>
    <message>
        <source>“%1”不是十六进制字节，如 55AA</source>
        <translation>&quot;%1&quot; is not hexadecimal bytes, e.g. 55AA</translation>
    </message>
    <message>
        <source>多于 %1 个字节</source>
        <translation>more than %1 bytes</translation>
    </message>
</context>
<context>
    <name>PortConnection</name>
    <message>
        <source>打开串口出错<byte value="xd"/>
串口号：%1<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Cannot open the port<byte value="xd"/>
Port: %1<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>关闭串口出错</source>
        <translation>Cannot close the port</translation>
    </message>
    <message>
        <source>串口连接中断，已关闭串口<byte value="xd"/>
串口号：%1<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>The port connection was lost; the port is closed<byte value="xd"/>
Port: %1<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>ProbeCheck</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>CRC 不符：误读或输错</source>
        <translation>the CRC fails: misread or mistyped</translation>
    </message>
    <message>
        <source>看似字节顺序颠倒：总线顺序为 %1</source>
        <translation>looks byte-reversed: %1 in bus order</translation>
    </message>
    <message>
        <source>与槽位 %1 是同一个探头</source>
        <translation>the same probe as slot %1</translation>
    </message>
    <message>
        <source>系列码 %1 不是温度探头</source>
        <translation>family %1 is no temperature sensor</translation>
    </message>
    <message>
        <source>CRC 不符</source>
        <translation>CRC fails</translation>
    </message>
    <message>
        <source>字节顺序颠倒</source>
        <translation>byte-reversed</translation>
    </message>
    <message>
        <source>同槽位 %1</source>
        <translation>same as slot %1</translation>
    </message>
    <message>
        <source>不是温度探头</source>
        <translation>not a sensor</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>ProbeId</name>
    <message>
        <source>“%1”不是探头 ID：请按总线顺序写 8 个十六进制字节（28 FF 7C 5A 61 16 04 EE），或写作 0xEE0416615A7CFF28、28-0416615a7cff、28.FF7C5A611604</source>
        <translation>&quot;%1&quot; is no probe ID: write 8 hexadecimal bytes in bus order (28 FF 7C 5A 61 16 04 EE), or 0xEE0416615A7CFF28, 28-0416615a7cff, 28.FF7C5A611604</translation>
    </message>
</context>
<context>
    <name>ProbesCommand</name>
    <message>
        <source>总线上的探头：%1（%2）</source>
        <translation>on the bus: %1 (%2)</translation>
    </message>
    <message>
        <source>总线上的探头：无</source>
        <translation>on the bus: no probe</translation>
    </message>
    <message>
        <source>ID 表是空的</source>
        <translation>the ID table is empty</translation>
    </message>
    <message>
        <source>槽位</source>
        <translation>slot</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>系列</source>
        <translation>family</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>problem</translation>
    </message>
    <message>
        <source>CRC 不符：误读</source>
        <translation>the CRC fails: a misread</translation>
    </message>
</context>
<context>
    <name>ProbesTab</name>
    <message>
        <source>槽位</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>系列</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>ID 按总线顺序；红色：CRC 不符、字节顺序颠倒或与另一槽位重复；黄色：不是温度探头；绿色：本次绑定</source>
        <translation>IDs in bus order. Red: the CRC fails, byte-reversed, or the same probe as another slot; amber: no temperature sensor; green: bound just now</translation>
    </message>
    <message>
        <source>要依次绑定的通道，如 1-8 或 3,5,7（1-50）</source>
        <translation>The channels to bind, in order, such as 1-8 or 3,5,7 (1-50)</translation>
    </message>
    <message>
        <source>（站地址不对）</source>
        <translation>(no such station address)</translation>
    </message>
    <message>
        <source>（无应答）</source>
        <translation>(no answer)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>正在读取 ID 表…</source>
        <translation>Reading the ID table…</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>站 %1 没有应答：ID 表未读取</source>
        <translation>Station %1 did not answer: the ID table was not read</translation>
    </message>
    <message>
        <source>%1 个已用槽位中有 %2 个有问题（红色、黄色）</source>
        <translation>%2 of %1 used slots have a problem (red, amber)</translation>
    </message>
    <message>
        <source>%1 个已用槽位，没有问题</source>
        <translation>%1 used slots, no problem</translation>
    </message>
    <message>
        <source>本次绑定</source>
        <translation>bound just now</translation>
    </message>
    <message>
        <source>通道：请输入 %1 到 %2 的通道列表，如 1-8 或 3,5,7</source>
        <translation>Channels: enter a list of channels %1 to %2, such as 1-8 or 3,5,7</translation>
    </message>
    <message>
        <source>换下 %1</source>
        <translation>replacing %1</translation>
    </message>
    <message>
        <source>通道 %1 已绑定 %2</source>
        <translation>Channel %1 has %2</translation>
    </message>
    <message>
        <source>按“替换”为它换上新探头，或按“跳过”</source>
        <translation>Press Replace to bind a new probe in its place, or Skip</translation>
    </message>
    <message>
        <source>总线上没有探头</source>
        <translation>no probe on the bus</translation>
    </message>
    <message>
        <source>完成；%1</source>
        <translation>Done; %1</translation>
    </message>
    <message>
        <source>已停止；%1</source>
        <translation>Stopped; %1</translation>
    </message>
    <message>
        <source>站 %1 没有应答或拒绝读取；%2</source>
        <translation>Station %1 did not answer or refused the read; %2</translation>
    </message>
    <message>
        <source>通道 %1 的槽位未能写入并读回；%2</source>
        <translation>The slot of channel %1 was not written and read back; %2</translation>
    </message>
    <message>
        <source>%1
CRC 不符：误读</source>
        <translation>%1
the CRC fails: a misread</translation>
    </message>
</context>
<context>
    <name>ReplyFit</name>
    <message>
        <source>站号 %1，请求为 %2</source>
        <translation>station %1, request was to %2</translation>
    </message>
    <message>
        <source>异常应答长度 %1 字节，应为 5</source>
        <translation>exception reply of %1 bytes, should be 5</translation>
    </message>
    <message>
        <source>功能码 %1，请求为 %2</source>
        <translation>function %1, request was %2</translation>
    </message>
    <message>
        <source>字节数 %1，请求 %2 个寄存器应为 %3</source>
        <translation>byte count %1, should be %3 for %2 registers</translation>
    </message>
    <message>
        <source>长度 %1 字节，应为 %2</source>
        <translation>%1 bytes long, should be %2</translation>
    </message>
    <message>
        <source>长度 %1 字节，应为 8</source>
        <translation>%1 bytes long, should be 8</translation>
    </message>
    <message>
        <source>寄存器 %1，请求为 %2</source>
        <translation>register %1, request was %2</translation>
    </message>
    <message>
        <source>写入值 %1，请求为 %2</source>
        <translation>value written %1, request was %2</translation>
    </message>
    <message>
        <source>寄存器数 %1，请求为 %2</source>
        <translation>register count %1, request was %2</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>%1（续）</source>
        <translation>%1 (continued)</translation>
    </message>
    <message>
        <source>报告中没有控制器</source>
        <translation>the report holds no controller</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>与设计不同的参数：%1 项（设计 %2）</source>
        <translation>Settings that differ from the design: %1 (design %2)</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>设计值</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>控制器的值</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>无：控制器的参数与设计一致</source>
        <translation>None: the controller matches the design</translation>
    </message>
    <message>
        <source>控制器参数</source>
        <translation>Controller settings</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>通道参数（控制器用 %1 个通道，其余以灰色显示）</source>
        <translation>Channels (the controller uses %1; the others are in grey)</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>%1（只列出使用中的槽位）</source>
        <translation>%1 (the slots in use only)</translation>
    </message>
    <message>
        <source>槽位</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>ID 号（十六进制）</source>
        <translation>ID (hex)</translation>
    </message>
    <message>
        <source>没有使用中的槽位</source>
        <translation>No slot in use</translation>
    </message>
    <message>
        <source>现场：%1</source>
        <translation>Site: %1</translation>
    </message>
    <message>
        <source>报告日期：%1</source>
        <translation>Report date: %1</translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>站地址：%1</source>
        <translation>Station: %1</translation>
    </message>
    <message>
        <source>读取时间：%1</source>
        <translation>Read at: %1</translation>
    </message>
    <message>
        <source>工具：%1</source>
        <translation>Tool: %1</translation>
    </message>
    <message>
        <source>设计：%1</source>
        <translation>Design: %1</translation>
    </message>
    <message>
        <source>QV-27 温度报警控制器调试报告</source>
        <translation>QV-27 temperature alarm controller commissioning report</translation>
    </message>
    <message>
        <source>底色加粗的值与设计不同</source>
        <translation>Values tinted and in bold differ from the design</translation>
    </message>
    <message>
        <source>调试人：</source>
        <translation>Technician:</translation>
    </message>
    <message>
        <source>日期：</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>客户签字：</source>
        <translation>Customer signature:</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>控制器：%1 台，与设计一致 %2 台</source>
        <translation>Controllers: %1, in step with the design: %2</translation>
    </message>
    <message>
        <source>总览：各控制器与设计比较（通信地址、波特率和 ID 表为各站自己的，不比较）</source>
        <translation>Summary: each controller against the design (address, baud rate and ID table are each station&apos;s own and not compared)</translation>
    </message>
    <message>
        <source>站地址</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>与设计比较</source>
        <translation>Against the design</translation>
    </message>
    <message>
        <source>一致</source>
        <translation>in step</translation>
    </message>
    <message>
        <source>%1 项不同</source>
        <translation>%1 differ</translation>
    </message>
    <message>
        <source>总览</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>结论：%1</source>
        <translation>Verdict: %1</translation>
    </message>
    <message>
        <source>报告编号：%1</source>
        <translation>Report number: %1</translation>
    </message>
    <message>
        <source>客户：%1</source>
        <translation>Customer: %1</translation>
    </message>
    <message>
        <source>项目：%1</source>
        <translation>Project: %1</translation>
    </message>
    <message>
        <source>设计：%1（保存于 %2，SHA-256 %3）</source>
        <translation>Design: %1 (saved %2, SHA-256 %3)</translation>
    </message>
    <message>
        <source>符合设计</source>
        <translation>conforms to the design</translation>
    </message>
    <message>
        <source>不符合设计（%1 项与设计不同）</source>
        <translation>does not conform to the design (differing settings: %1)</translation>
    </message>
    <message>
        <source>报告编号 %1</source>
        <translation>Report %1</translation>
    </message>
    <message>
        <source>站 %1</source>
        <translation>Station %1</translation>
    </message>
    <message>
        <source>设计 %1，保存于 %2，SHA-256 %3</source>
        <translation>Design %1, saved %2, SHA-256 %3</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>系列</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>%1：%2；未写出报告</source>
        <translation>%1: %2; no report written</translation>
    </message>
    <message>
        <source>文件 %1</source>
        <translation>file %1</translation>
    </message>
    <message>
        <source>--against %1：%2；未写出报告</source>
        <translation>--against %1: %2; no report written</translation>
    </message>
    <message>
        <source>%1；未写出报告</source>
        <translation>%1; no report written</translation>
    </message>
    <message>
        <source>已写出报告 %1</source>
        <translation>report written to %1</translation>
    </message>
</context>
<context>
    <name>ReportHeading</name>
    <message>
        <source>留空则用程序的标题</source>
        <translation>Empty for the program&apos;s title</translation>
    </message>
    <message>
        <source>报告标题：</source>
        <translation>Report title:</translation>
    </message>
    <message>
        <source>现场：</source>
        <translation>Site:</translation>
    </message>
    <message>
        <source>技术员：</source>
        <translation>Technician:</translation>
    </message>
    <message>
        <source>客户：</source>
        <translation>Customer:</translation>
    </message>
    <message>
        <source>项目：</source>
        <translation>Project:</translation>
    </message>
    <message>
        <source>报告编号：</source>
        <translation>Report number:</translation>
    </message>
</context>
<context>
    <name>RequestBuilder</name>
    <message>
        <source>通道号请输入 %1 到 %2 之间的数</source>
        <translation>enter a channel number from %1 to %2</translation>
    </message>
    <message>
        <source>请输入 %1 到 %2 之间的数</source>
        <translation>enter a number from %1 to %2</translation>
    </message>
    <message>
        <source>%1：小数点请用“.”而不是“,”，%2</source>
        <translation>%1: use &quot;.&quot; as the decimal point, not &quot;,&quot;; %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>读取探头ID号：%1 请输入 0 到 FF 之间的十六进制数</source>
        <translation>Probe ID: %1 takes a hex number from 00 to FF</translation>
    </message>
    <message>
        <source>请先选择</source>
        <translation>Please choose first</translation>
    </message>
</context>
<context>
    <name>ResponseChart</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>应答时间</source>
        <translation>reply time</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>坏帧</source>
        <translation>spoilt</translation>
    </message>
</context>
<context>
    <name>RestoreCommand</name>
    <message>
        <source>%1：%2；未发送任何请求</source>
        <translation>%1: %2; nothing was sent</translation>
    </message>
    <message>
        <source>站 %1：正在读取寄存器 %2/%3</source>
        <translation>station %1: reading %2/%3 registers</translation>
    </message>
    <message>
        <source>站 %1：正在写入并读回 %2/%3</source>
        <translation>station %1: writing and reading back %2/%3</translation>
    </message>
    <message>
        <source>站 %1：正在读回 %2/%3</source>
        <translation>station %1: reading back %2/%3</translation>
    </message>
    <message>
        <source>否：需要 --include-address</source>
        <translation>no: needs --include-address</translation>
    </message>
    <message>
        <source>否：被拒绝（异常码 %1）</source>
        <translation>no: refused (exception %1)</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>不明：已发送，无应答</source>
        <translation>unknown: sent, no reply</translation>
    </message>
    <message>
        <source>未写入</source>
        <translation>not written</translation>
    </message>
    <message>
        <source>否：读回 %1</source>
        <translation>no: reads %1</translation>
    </message>
    <message>
        <source>已写入，未读回</source>
        <translation>written, not read back</translation>
    </message>
    <message>
        <source>%1；未写入任何值</source>
        <translation>%1; nothing was written</translation>
    </message>
    <message>
        <source>%1，%2 设为 %3：%4</source>
        <translation>%1, %2 set to %3: %4</translation>
    </message>
    <message>
        <source>%1 改用 %2 波特后没有应答：它可能要断电重启后才用新的波特率，也可能仍以 %3 波特通信</source>
        <translation>%1 did not answer at %2 baud after taking that rate; it may use it only after a power cycle, or still talk at %3 baud</translation>
    </message>
    <message>
        <source>控制器已改用 %1 波特，但串口 %2 无法以此速率打开：%3</source>
        <translation>the controller now talks at %1 baud, but port %2 cannot be opened at that rate: %3</translation>
    </message>
    <message>
        <source>%1 的 %3 已是 %2</source>
        <translation>%1 already holds %2 in %3</translation>
    </message>
    <message>
        <source>%1 与 %2 相同：无需写入</source>
        <translation>%1 matches %2: nothing to write</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>setting</translation>
    </message>
    <message>
        <source>控制器</source>
        <translation>controller</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>原值</source>
        <translation>old</translation>
    </message>
    <message>
        <source>新值</source>
        <translation>new</translation>
    </message>
    <message>
        <source>已校验</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>通信地址或波特率与文件不同，未作改动；--include-address 会写入它们（最后写入）</source>
        <translation>the address or baud rate differs from the file and was left as it is; --include-address writes them, last</translation>
    </message>
    <message>
        <source>控制器现在以站 %1 应答</source>
        <translation>the controller now answers at station %1</translation>
    </message>
    <message>
        <source>控制器现在以 %1 波特通信</source>
        <translation>the controller now talks at %1 baud</translation>
    </message>
</context>
<context>
    <name>RunStation</name>
    <message>
        <source>请先打开串口</source>
        <translation>Open the port first</translation>
    </message>
    <message>
        <source>站地址：请输入 0 到 255 之间的数</source>
        <translation>Station: enter a number from 0 to 255</translation>
    </message>
</context>
<context>
    <name>ScanCommand</name>
    <message>
        <source>扫描中：已询问 %1/%2 个站</source>
        <translation>scanning: %1/%2 stations asked</translation>
    </message>
    <message>
        <source>站 %1：%2 个通道</source>
        <translation>station %1: %2 channels</translation>
    </message>
    <message>
        <source>站 %1：有应答，但不给出通道数（异常码 %2）</source>
        <translation>station %1: answers, but not with its channel count (exception %2)</translation>
    </message>
    <message>
        <source>扫描时串口 %1 连接中断：%2</source>
        <translation>port %1 was lost during the scan: %2</translation>
    </message>
    <message>
        <source>%1 的扫描已取消</source>
        <translation>scan of %1 cancelled</translation>
    </message>
    <message>
        <source>站 %1：有应答，但线路出错，重读的结果每次都不同</source>
        <translation>station %1: answers, but the line misbehaved and reading again gave other values each time</translation>
    </message>
    <message>
        <source>%1 上的线路出错，有的站读到的值不可信</source>
        <translation>the line on %1 misbehaved: some stations&apos; values cannot be trusted</translation>
    </message>
    <message>
        <source>有设备应答，但它的帧无法读出：波特率不对、有干扰，或 A、B 线接反</source>
        <translation>something answers, but its frames are unreadable: a wrong baud rate, noise, or A/B swapped</translation>
    </message>
    <message>
        <source>没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反、转换器，以及波特率（qv27ctl find 会逐个尝试）</source>
        <translation>no bytes came back: check the controller&apos;s power and wiring, that A and B are not swapped, the adapter, and the baud rate (qv27ctl find tries each)</translation>
    </message>
    <message>
        <source>%1 上没有控制器以 %2 波特应答：%3</source>
        <translation>no controller answered on %1 at %2 baud: %3</translation>
    </message>
    <message>
        <source>站 0 有控制器应答，它的站地址是 %1，不在所询问的站中</source>
        <translation>a controller answers at station %1, outside the stations asked</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>串口打开时不能更换串口号</source>
        <translation>The port number cannot change while the port is open</translation>
    </message>
    <message>
        <source>串口号 %1 无效：须为 1 或更大</source>
        <translation>Port number %1 is not valid: it must be 1 or more</translation>
    </message>
    <message>
        <source>串口打开时不能更换串口</source>
        <translation>The port cannot change while it is open</translation>
    </message>
    <message>
        <source>串口名为空</source>
        <translation>The port name is empty</translation>
    </message>
    <message>
        <source>串口设置“%1”无效：应为 波特率,校验,数据位,停止位</source>
        <translation>Port settings &quot;%1&quot; are not valid: they should be baud,parity,data bits,stop bits</translation>
    </message>
    <message>
        <source>波特率“%1”无效：须为正整数</source>
        <translation>Baud rate &quot;%1&quot; is not valid: it must be a whole number above 0</translation>
    </message>
    <message>
        <source>校验方式“%1”无效：须为 n、e、o、m 或 s</source>
        <translation>Parity &quot;%1&quot; is not valid: it must be n, e, o, m or s</translation>
    </message>
    <message>
        <source>数据位“%1”无效：须为 5 到 8</source>
        <translation>Data bits &quot;%1&quot; are not valid: they must be 5 to 8</translation>
    </message>
    <message>
        <source>停止位“%1”无效：须为 1、1.5 或 2</source>
        <translation>Stop bits &quot;%1&quot; are not valid: they must be 1, 1.5 or 2</translation>
    </message>
    <message>
        <source>串口号超出范围：须为 1 到 32767</source>
        <translation>Port number out of range: it must be 1 to 32767</translation>
    </message>
    <message>
        <source>串口已经打开</source>
        <translation>The port is already open</translation>
    </message>
    <message>
        <source>未选择串口</source>
        <translation>No port chosen</translation>
    </message>
    <message>
        <source>串口不支持波特率 %1 或所选设置（%2）</source>
        <translation>The port does not support %1 baud or the chosen settings (%2)</translation>
    </message>
    <message>
        <source>串口不存在：%1</source>
        <translation>No such port: %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>串口不支持波特率 %1（%2）</source>
        <translation>The port does not support %1 baud (%2)</translation>
    </message>
    <message>
        <source>串口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>串口不存在</source>
        <translation>No such port</translation>
    </message>
    <message>
        <source>串口被其他程序占用或无权访问</source>
        <translation>The port is in use by another program, or access is denied</translation>
    </message>
    <message>
        <source>串口已被打开</source>
        <translation>The port is already open</translation>
    </message>
    <message>
        <source>向串口写入数据失败</source>
        <translation>Writing to the port failed</translation>
    </message>
    <message>
        <source>从串口读取数据失败</source>
        <translation>Reading from the port failed</translation>
    </message>
    <message>
        <source>串口已断开（设备被拔出或对端已关闭）</source>
        <translation>The port is gone (device unplugged or the other end closed)</translation>
    </message>
    <message>
        <source>串口不支持该操作或设置</source>
        <translation>The port does not support this operation or setting</translation>
    </message>
    <message>
        <source>串口操作超时</source>
        <translation>The port operation timed out</translation>
    </message>
    <message>
        <source>串口出错</source>
        <translation>Port error</translation>
    </message>
    <message>
        <source>无权访问串口 %1：请把用户加入 %2 组（sudo usermod -aG %2 $USER），然后重新登录</source>
        <translation>No access to port %1: add the user to the %2 group (sudo usermod -aG %2 $USER), then log in again</translation>
    </message>
    <message>
        <source>串口被其他程序占用或无权访问：%1 正由另一个程序使用，请先在那里关闭它</source>
        <translation>The port is held by another program or not accessible: %1 is in use by another program; close it there first</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>通信地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>数据显示更新时间</source>
        <translation>Update time</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channel count</translation>
    </message>
    <message>
        <source>继电器动作模式</source>
        <translation>Relay mode</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>转换模式</source>
        <translation>Conversion mode</translation>
    </message>
    <message>
        <source>显示开关</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>上限值</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>下限值</source>
        <translation>Lower limit</translation>
    </message>
    <message>
        <source>上限延迟时间</source>
        <translation>Upper limit delay</translation>
    </message>
    <message>
        <source>下限延迟时间</source>
        <translation>Lower limit delay</translation>
    </message>
    <message>
        <source>校正值</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>表内ID号</source>
        <translation>ID table</translation>
    </message>
</context>
<context>
    <name>SettingGridModel</name>
    <message>
        <source>未写入控制器</source>
        <translation>Not written to the controller</translation>
    </message>
    <message>
        <source>未写入控制器（控制器：%1）</source>
        <translation>Not written to the controller (controller: %1)</translation>
    </message>
    <message>
        <source>超出通道数</source>
        <translation>Beyond the channel count</translation>
    </message>
    <message>
        <source>粘贴的 %1 行 %2 列超出表格（从%3起），未粘贴任何值</source>
        <translation>%1 rows by %2 columns do not fit the table from %3; nothing was pasted</translation>
    </message>
    <message>
        <source>未粘贴任何值</source>
        <translation>Nothing was pasted</translation>
    </message>
    <message>
        <source>%1%2（%3）</source>
        <translation>%1%2(%3)</translation>
    </message>
    <message>
        <source>写入后没有应答：不知控制器是否已改用此值，请重新读取</source>
        <translation>No reply to the write: the controller may or may not hold this value; read it again</translation>
    </message>
    <message>
        <source>控制器已确认写入，但未读回校验</source>
        <translation>Written (the controller acknowledged it), not read back</translation>
    </message>
</context>
<context>
    <name>SettingSheet</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>更改 %1</source>
        <translation>Change %1</translation>
    </message>
    <message>
        <source>更改 %1 项</source>
        <translation>Change %1 settings</translation>
    </message>
    <message>
        <source>放弃 %1 项更改</source>
        <translation>Discard edits (%1)</translation>
    </message>
</context>
<context>
    <name>SettingText</name>
    <message>
        <source>更新时间</source>
        <translation>Update time</translation>
    </message>
    <message>
        <source>上限延迟</source>
        <translation>Upper delay</translation>
    </message>
    <message>
        <source>下限延迟</source>
        <translation>Lower delay</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>同时</source>
        <translation>Together</translation>
    </message>
    <message>
        <source>分时</source>
        <translation>In turn</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>通道 %1 %2</source>
        <translation>%2, channel %1</translation>
    </message>
    <message>
        <source>%1 槽位 %2</source>
        <translation>%1, slot %2</translation>
    </message>
    <message>
        <source>%1 到 %2 之间的数</source>
        <translation>a number from %1 to %2</translation>
    </message>
    <message>
        <source>8 个十六进制字节</source>
        <translation>8 hex bytes</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>“%1”不是数，可取 %2</source>
        <translation>&quot;%1&quot; is not a number; it takes %2</translation>
    </message>
    <message>
        <source>小数点请用“.”而不是“,”，请输入 %1</source>
        <translation>use &quot;.&quot; as the decimal point, not &quot;,&quot;; enter %1</translation>
    </message>
    <message>
        <source>请输入 %1</source>
        <translation>enter %1</translation>
    </message>
    <message>
        <source>%1 到 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>8 个十六进制字节，如 28 FF 7C 5A 61 16 04 EE</source>
        <translation>eight bytes in hex such as 28 FF 7C 5A 61 16 04 EE</translation>
    </message>
</context>
<context>
    <name>SettingValue</name>
    <message>
        <source>不能为 %1，可取 %2</source>
        <translation>%1 is not allowed: it takes %2</translation>
    </message>
    <message>
        <source>须为 %1 的数</source>
        <translation>must be a number from %1</translation>
    </message>
    <message>
        <source>须为文字 %1</source>
        <translation>must be the text %1</translation>
    </message>
    <message>
        <source>须为数 %1</source>
        <translation>must be the number %1</translation>
    </message>
    <message>
        <source>须为文字：%1</source>
        <translation>must be text: %1</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>不能为 %1：只取到十分位，如 %2</source>
        <translation>cannot be %1: it takes tenths, such as %2</translation>
    </message>
    <message>
        <source>不能为 %1：只取整数，如 %2</source>
        <translation>cannot be %1: it takes whole numbers, such as %2</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>放弃此更改</source>
        <translation>Discard this edit</translation>
    </message>
    <message>
        <source>放弃全部更改</source>
        <translation>Discard all edits</translation>
    </message>
</context>
<context>
    <name>Simulator</name>
    <message>
        <source>没有要模拟的站</source>
        <translation>no station to serve</translation>
    </message>
</context>
<context>
    <name>StationList</name>
    <message>
        <source>“%1”不是 %2 到 %3 的站号列表（如 1,4,7-12）</source>
        <translation>&quot;%1&quot; is not a list of stations from %2 to %3 such as 1,4,7-12</translation>
    </message>
</context>
<context>
    <name>TcpPort</name>
    <message>
        <source>正在连接，请稍候</source>
        <translation>Connecting, please wait</translation>
    </message>
    <message>
        <source>连接已经打开</source>
        <translation>The connection is already open</translation>
    </message>
    <message>
        <source>连接超时：%1 在 %2 秒内没有应答</source>
        <translation>Connection timed out: %1 did not answer within %2 s</translation>
    </message>
    <message>
        <source>连接被拒绝：%1 上没有服务在监听</source>
        <translation>Connection refused: nothing is listening on %1</translation>
    </message>
    <message>
        <source>找不到主机“%1”</source>
        <translation>Host &quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>无法连接到 %1：网络不可达（%2）</source>
        <translation>Cannot connect to %1: network unreachable (%2)</translation>
    </message>
    <message>
        <source>无法连接到 %1（%2）</source>
        <translation>Cannot connect to %1 (%2)</translation>
    </message>
    <message>
        <source>未指定网络地址</source>
        <translation>No network address given</translation>
    </message>
    <message>
        <source>连接未打开</source>
        <translation>The connection is not open</translation>
    </message>
    <message>
        <source>向网络连接写入数据失败（%1）</source>
        <translation>Writing to the network connection failed (%1)</translation>
    </message>
    <message>
        <source>网关已关闭连接</source>
        <translation>The gateway closed the connection</translation>
    </message>
    <message>
        <source>网络连接中断（%1）</source>
        <translation>The network connection was lost (%1)</translation>
    </message>
</context>
<context>
    <name>Transaction</name>
    <message>
        <source>无应答（%1 ms）</source>
        <translation>No reply (%1 ms)</translation>
    </message>
    <message>
        <source>应答与请求不符（%1），未采用</source>
        <translation>Reply does not fit the request (%1), not used</translation>
    </message>
    <message>
        <source>以上为此前请求的迟到应答：%1</source>
        <translation>The reply above is a late one to an earlier request: %1</translation>
    </message>
    <message>
        <source>没有请求在等待应答：重复的应答或他站的帧，未采用</source>
        <translation>No request is waiting for a reply: a duplicate reply or another station&apos;s frame, not used</translation>
    </message>
    <message>
        <source>应答可能属于不止一个请求，未采用</source>
        <translation>The reply could belong to more than one request, not used</translation>
    </message>
    <message>
        <source>等待上一请求的迟到应答（最多 %1 ms）</source>
        <translation>Waiting for a late reply to the previous request (at most %1 ms)</translation>
    </message>
    <message>
        <source>串口未打开，请求未发送</source>
        <translation>Port not open: nothing sent</translation>
    </message>
    <message>
        <source>无应答（%1 ms）：收到的字节不成帧——波特率不对、有干扰，或 A、B 线接反</source>
        <translation>No reply (%1 ms): the bytes that came made no frame: a wrong baud rate, noise, or A/B swapped</translation>
    </message>
    <message>
        <source>不成帧的字节，已跳过：%1</source>
        <translation>Bytes that make no frame, skipped: %1</translation>
    </message>
</context>
<context>
    <name>UnansweredMarks</name>
    <message>
        <source>上次读取无应答：显示的仍是之前的值</source>
        <translation>The last read got no reply: this is the value from before</translation>
    </message>
</context>
<context>
    <name>WholeControllerTab</name>
    <message>
        <source>寄存器 %1</source>
        <translation>register %1</translation>
    </message>
    <message>
        <source>与控制器比较</source>
        <translation>With the controller</translation>
    </message>
    <message>
        <source>与文件比较…</source>
        <translation>With a file…</translation>
    </message>
    <message>
        <source>站 %1 没有应答（%2 %3 时，已试 %4 次）</source>
        <translation>Station %1 did not answer (while %2 %3, after %4 tries)</translation>
    </message>
    <message>
        <source>%1 %2 时串口连接中断</source>
        <translation>The port connection was lost while %1 %2</translation>
    </message>
    <message>
        <source>表中有 %1 项更改尚未写入控制器（粗体）。全部读取会以控制器的值替换它们。<byte value="xd"/>
<byte value="xd"/>
是否读取？</source>
        <translation>Edits in the table not yet written to the controller (in bold): %1. Reading all replaces them with the controller&apos;s values.<byte value="xd"/>
<byte value="xd"/>
Read all?</translation>
    </message>
    <message>
        <source>读取 %v/%m</source>
        <translation>Reading %v/%m</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>站 %1 拒绝读取 %2（异常码 %3）</source>
        <translation>Station %1 refused to read %2 (exception %3)</translation>
    </message>
    <message>
        <source>共有 %1 个寄存器被拒绝读取</source>
        <translation>%1 registers in all were refused</translation>
    </message>
    <message>
        <source>已读取站 %1 的全部参数</source>
        <translation>Read every setting of station %1</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>读取未完成</source>
        <translation>Reading not finished</translation>
    </message>
    <message>
        <source>控制器</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>表中的值与站 %1 相同</source>
        <translation>The table matches station %1</translation>
    </message>
    <message>
        <source>%1，只比较了读到的 %2/%3 个寄存器：</source>
        <translation>%1, only the %2/%3 registers read were compared: </translation>
    </message>
    <message>
        <source>没有需要写入的更改</source>
        <translation>No edits to write</translation>
    </message>
    <message>
        <source>%1：%2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>以下更改会改变与控制器通信的方式。控制器写入后立即改用新值，所以它们在其他更改之后最后写入，再按新值读回校验：<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
是否写入？</source>
        <translation>These edits change how the controller is reached. The controller takes a new value as soon as it is written, so they are written last, after the other edits, and read back at the new values:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Write them?</translation>
    </message>
    <message>
        <source>未写入任何值</source>
        <translation>Nothing was written</translation>
    </message>
    <message>
        <source>写入 %v/%m</source>
        <translation>Writing %v/%m</translation>
    </message>
    <message>
        <source>读回 %v/%m</source>
        <translation>Reading back %v/%m</translation>
    </message>
    <message>
        <source>；未写入任何值</source>
        <translation>; nothing was written</translation>
    </message>
    <message>
        <source>站 %1 拒绝读取 %2（异常码 %3）；未写入任何值</source>
        <translation>Station %1 refused to read %2 (exception %3); nothing was written</translation>
    </message>
    <message>
        <source>站 %1 拒绝写入 %2 = %3（异常码 %4）</source>
        <translation>Station %1 refused to write %2 = %3 (exception %4)</translation>
    </message>
    <message>
        <source>%1 写入 %2 后读回 %3</source>
        <translation>%1: wrote %2, read back %3</translation>
    </message>
    <message>
        <source>控制器改用 %1 波特后，站 %2 没有应答：它可能要断电重启后才用新的波特率，也可能仍以 %3 波特通信</source>
        <translation>Station %2 did not answer after the controller took %1 baud: it may use the new rate only after a power cycle, or still talk at %3 baud</translation>
    </message>
    <message>
        <source>读回</source>
        <translation>reading back</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>控制器已改用 %1 波特，但串口无法以此速率打开：%2</source>
        <translation>The controller now talks at %1 baud, but the port cannot be opened at that rate: %2</translation>
    </message>
    <message>
        <source>控制器已是表中的值</source>
        <translation>The controller already holds the table&apos;s values</translation>
    </message>
    <message>
        <source>已写入并校验 %1 项</source>
        <translation>%1 written and verified</translation>
    </message>
    <message>
        <source>仍有 %1 项未写入（粗体）</source>
        <translation>%1 still not written (in bold)</translation>
    </message>
    <message>
        <source>站地址已改为 %1</source>
        <translation>the station is now %1</translation>
    </message>
    <message>
        <source>串口已改用 %1 波特</source>
        <translation>the port now runs at %1 baud</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>无法保存：%1 为 %2，不在 %3 之内</source>
        <translation>Cannot save: %1 is %2, not %3</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>已保存 %1（含 %2 项未写入控制器的更改）</source>
        <translation>Saved %1 (with %2 edits not written to the controller)</translation>
    </message>
    <message>
        <source>无法载入 %1：%2</source>
        <translation>Cannot load %1: %2</translation>
    </message>
    <message>
        <source>已载入 %1：与控制器的值相同</source>
        <translation>Loaded %1: it matches the controller</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>表中的值与 %1 相同</source>
        <translation>The table matches %1</translation>
    </message>
    <message>
        <source>；另有 %1 个表内ID号槽位不同（本页不显示）</source>
        <translation>; %1 ID table slots differ too (not shown here)</translation>
    </message>
    <message>
        <source>站 %1 的应答不可信：线路出错，%2 %3 时重读的结果每次都不同</source>
        <translation>The replies of station %1 cannot be trusted: the line misbehaved, and reading again while %2 %3 gave other values each time</translation>
    </message>
    <message>
        <source>；表中只有已读到的值，其余单元格空着</source>
        <translation>; the table holds only the values read, the other cells are empty</translation>
    </message>
    <message>
        <source>已经由站 0 读取站 %1 的全部参数</source>
        <translation>Read all settings of station %1 through station 0</translation>
    </message>
    <message>
        <source>%1：读取了 %2/%3 个寄存器，未读到的单元格空着</source>
        <translation>%1: %2 of %3 registers read, the cells not read are empty</translation>
    </message>
    <message>
        <source>站 %1 的参数，读取于 %2</source>
        <translation>Station %1, read at %2</translation>
    </message>
    <message>
        <source>站 %1 的参数，读取于 %2，未读完：空白单元格未读到</source>
        <translation>Station %1, read at %2, not complete: empty cells were not read</translation>
    </message>
    <message>
        <source>载入自 %1（站 %2）</source>
        <translation>Loaded from %1 (station %2)</translation>
    </message>
    <message>
        <source>；站地址现为 %1</source>
        <translation>; the station box now says %1</translation>
    </message>
    <message>
        <source>表中的参数读自站 %1，而站地址现为 %2。<byte value="xd"/>
<byte value="xd"/>
是否把更改写入站 %2？</source>
        <translation>The table was read from station %1, but the station box now says %2.<byte value="xd"/>
<byte value="xd"/>
Write the edits to station %2?</translation>
    </message>
    <message>
        <source>站地址为 0：线路上的每个控制器都会执行这些写入。<byte value="xd"/>
<byte value="xd"/>
是否写入？</source>
        <translation>The station is 0: every controller on the line will take these writes.<byte value="xd"/>
<byte value="xd"/>
Write?</translation>
    </message>
    <message>
        <source>无法保存：表中有未读到的参数（空白单元格）。备份须是一个控制器的全部参数：请先“全部读取”或“载入…”，再保存</source>
        <translation>Cannot save: the table has settings that were not read (empty cells). A backup holds all settings of one controller: use &quot;Read all&quot; or &quot;Load…&quot; first, then save</translation>
    </message>
    <message>
        <source>表中有 %1 项更改尚未写入控制器（粗体）。载入文件会以文件的值替换它们。<byte value="xd"/>
<byte value="xd"/>
是否载入？</source>
        <translation>Edits in the table not yet written to the controller (in bold): %1. Loading a file replaces them with the file&apos;s values.<byte value="xd"/>
<byte value="xd"/>
Load?</translation>
    </message>
    <message>
        <source>与站 %1 比较：%2 项不同（红字，按 F3 逐一查看）</source>
        <translation>Compared with station %1: %2 differ (in red; F3 steps through them)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1 %2 → %3（%4）</source>
        <translation>%1 %2 → %3 (%4)</translation>
    </message>
    <message>
        <source>已校验</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>已载入 %1：%2 项待写入（粗体，按 F3 逐一查看），按“写入更改”写入控制器</source>
        <translation>Loaded %1: %2 edits to write (in bold; F3 steps through them); &quot;Write edits&quot; writes them to the controller</translation>
    </message>
    <message>
        <source>与 %1 比较：%2 项不同（红字，按 F3 逐一查看）</source>
        <translation>Compared with %1: %2 differ (in red; F3 steps through them)</translation>
    </message>
    <message>
        <source>表中有 %1 项更改尚未写入控制器（粗体）。报告会把它们当作控制器的值写出。<byte value="xd"/>
<byte value="xd"/>
是否仍写出报告？</source>
        <translation>Edits in the table not yet written to the controller (in bold): %1. The report will give them as the controller&apos;s values.<byte value="xd"/>
<byte value="xd"/>
Write the report anyway?</translation>
    </message>
    <message>
        <source>%1 项已写入但未校验</source>
        <translation>%1 written but not verified</translation>
    </message>
    <message>
        <source>%1 项发出后无应答，不知是否写入（蓝色斜体）</source>
        <translation>%1 sent without a reply, not known whether written (blue italics)</translation>
    </message>
    <message>
        <source>……另有 %1 项</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>已写入：</source>
        <translation>Written:</translation>
    </message>
    <message>
        <source>未写入：</source>
        <translation>Not written:</translation>
    </message>
    <message>
        <source>已写入，未校验</source>
        <translation>written, not verified</translation>
    </message>
    <message>
        <source>无应答，不知是否写入</source>
        <translation>no reply, not known whether written</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>；%1 项写入后没有应答，须重新读取（蓝色斜体）</source>
        <translation>; %1 written without a reply, to be read again (blue italics)</translation>
    </message>
    <message>
        <source>表中有 %1 项在其他标签页写入后没有应答（蓝色斜体）：控制器可能已不是表中的值。请先“全部读取”。<byte value="xd"/>
<byte value="xd"/>
是否仍保存？</source>
        <translation>%1 settings of the table were written on another tab without a reply (blue italics): the controller may no longer hold what the table shows. Read all first.<byte value="xd"/>
<byte value="xd"/>
Save anyway?</translation>
    </message>
    <message>
        <source>一个空文件</source>
        <translation>an empty file</translation>
    </message>
    <message>
        <source>一份 PDF 报告</source>
        <translation>a PDF report</translation>
    </message>
    <message>
        <source>监听保存的 pcap 文件</source>
        <translation>a pcap capture saved by the listener</translation>
    </message>
    <message>
        <source>无法载入 %1：这是%2，不是参数备份（.json）或参数表格（.csv）</source>
        <translation>Cannot load %1: it is %2, not a settings backup (.json) or sheet (.csv)</translation>
    </message>
</context>
<context>
    <name>qv27</name>
    <message>
        <source>在伪终端上运行一个模拟控制器，并在串口列表中预先填入它。</source>
        <translation>Serve a simulated controller on a pseudo-terminal and preset the port list to it.</translation>
    </message>
    <message>
        <source>先显示此标签页。</source>
        <translation>Show this tab first.</translation>
    </message>
    <message>
        <source>不记下通信记录（记录保存在哪里见 README）。</source>
        <translation>Keep no record of the exchanges (see the README for where it is kept).</translation>
    </message>
    <message>
        <source>无法启动模拟控制器：%1</source>
        <translation>cannot start the simulator: %1</translation>
    </message>
    <message>
        <source>模拟控制器（站 1，也应答站 0）在 %1</source>
        <translation>simulated controller (station 1, also answers station 0) on %1</translation>
    </message>
</context>
<context>
    <name>qv27ctl</name>
    <message>
        <source>控制器所在的串口，写法同窗口的串口框：COM3、/dev/ttyUSB0、ttyUSB0、伪终端路径、tcp://主机:端口。</source>
        <translation>The controller&apos;s port, as in the window&apos;s port box: COM3, /dev/ttyUSB0, ttyUSB0, a pty path, tcp://HOST:PORT.</translation>
    </message>
    <message>
        <source>线路的波特率（默认 9600）。</source>
        <translation>The line&apos;s baud rate (default 9600).</translation>
    </message>
    <message>
        <source>restore：也写入通信地址和波特率（最后写入）。</source>
        <translation>restore: write the address and baud rate too, last.</translation>
    </message>
    <message>
        <source>标准错误上不显示进度行和提示；错误仍会显示。</source>
        <translation>No progress line and no notes on standard error; errors are still said.</translation>
    </message>
    <message>
        <source>每个应答等待这么久，代替线路传输时间加 100 ms（TCP 为 500 ms）。无应答的请求会再发两次。</source>
        <translation>Wait this long for each reply instead of the line&apos;s wire time plus 100 ms (500 ms over TCP). A request without a reply is sent twice more.</translation>
    </message>
    <message>
        <source>get、set：通道（1-50），或 id_table 的槽位（0-50）。</source>
        <translation>get, set: the channel (1-50), or the slot (0-50) of id_table.</translation>
    </message>
    <message>
        <source>不在通信记录中记下本次的请求和应答。</source>
        <translation>Keep no record of the exchanges in the exchange log.</translation>
    </message>
    <message>
        <source>log：只列出此日期或时间以后的行（2026-12-01、2026-12-01T08:30）。</source>
        <translation>log: only lines from this day or time on (2026-12-01, 2026-12-01T08:30).</translation>
    </message>
    <message>
        <source>%1 需要 %2 个参数，给出了 %3 个</source>
        <translation>%1 takes %2 argument(s), not %3</translation>
    </message>
    <message>
        <source>%1 不适用于两个文件的 diff</source>
        <translation>%1 does not apply to diff of two files</translation>
    </message>
    <message>
        <source>%1 不适用于 %2</source>
        <translation>%1 does not apply to %2</translation>
    </message>
    <message>
        <source>--since 须为日期（如 2026-12-01）或时间（如 2026-12-01T08:30）</source>
        <translation>--since takes a day such as 2026-12-01, or a time such as 2026-12-01T08:30</translation>
    </message>
    <message>
        <source>log --station 须为 0 到 255 之间的一个站</source>
        <translation>log --station takes one station from 0 to 255</translation>
    </message>
    <message>
        <source>%1 需要 --port</source>
        <translation>%1 needs --port</translation>
    </message>
    <message>
        <source>--baud 须为每秒位数，整数，如 9600</source>
        <translation>--baud takes a whole number of bits per second, such as 9600</translation>
    </message>
    <message>
        <source>--timeout 须为 1 到 60000 之间的整数毫秒数</source>
        <translation>--timeout takes a whole number of milliseconds from 1 to 60000</translation>
    </message>
    <message>
        <source>--station：%1</source>
        <translation>--station: %1</translation>
    </message>
    <message>
        <source>%1 只能用一个站，不能用列表</source>
        <translation>%1 takes one station, not a list</translation>
    </message>
    <message>
        <source>备份多个站需要 -o 文件夹</source>
        <translation>a backup of several stations needs -o FOLDER</translation>
    </message>
    <message>
        <source>--stations：%1</source>
        <translation>--stations: %1</translation>
    </message>
    <message>
        <source>没有参数 %1；参数有 %2、%3 和 %4</source>
        <translation>no setting %1; the settings are %2, %3 and %4</translation>
    </message>
    <message>
        <source>%1 是控制器的参数，不属于通道：不用 --channel</source>
        <translation>%1 is a setting of the controller, not of a channel: no --channel</translation>
    </message>
    <message>
        <source>%1 需要 --channel，取 %2 到 %3</source>
        <translation>%1 needs --channel from %2 to %3</translation>
    </message>
    <message>
        <source>%1 需要 --channel 给出槽位，取 %2 到 %3</source>
        <translation>%1 needs --channel with the slot, from %2 to %3</translation>
    </message>
    <message>
        <source>%1（用法见 qv27ctl --help）</source>
        <translation>%1 (qv27ctl --help shows how it is used)</translation>
    </message>
    <message>
        <source>--channel %1 不适用于 %2：取 %3 到 %4</source>
        <translation>--channel %1 does not apply to %2: from %3 to %4</translation>
    </message>
    <message>
        <source>find：依次尝试的波特率（默认 9600,19200,4800,38400,2400,57600,1200,115200,600,300）。</source>
        <translation>find: the baud rates to try, in order (default 9600,19200,4800,38400,2400,57600,1200,115200,600,300).</translation>
    </message>
    <message>
        <source>结束时在标准错误上给出线路统计：请求数、应答、无应答、坏帧和应答时间。</source>
        <translation>At the end, the line&apos;s statistics on standard error: requests, replies, no replies, spoilt frames and response times.</translation>
    </message>
    <message>
        <source>--bauds：“%1”不是控制器的波特率：取 %2</source>
        <translation>--bauds: &quot;%1&quot; is not a rate of the controller: it takes %2</translation>
    </message>
    <message>
        <source>monitor：监听这么多秒后停止（默认直到 Ctrl-C）。</source>
        <translation>monitor: stop after listening this many seconds (default: until Ctrl-C).</translation>
    </message>
    <message>
        <source>monitor --station 须为 0 到 255 之间的一个站</source>
        <translation>monitor --station takes one station from 0 to 255</translation>
    </message>
    <message>
        <source>--duration 须为 1 到 604800 之间的整数秒数</source>
        <translation>--duration takes a whole number of seconds from 1 to 604800</translation>
    </message>
    <message>
        <source>控制器的站地址（默认 1）；backup 和 report 可用列表，如 1,4,7-12。</source>
        <translation>The controller&apos;s station address (default 1); backup and report take a list such as 1,4,7-12.</translation>
    </message>
    <message>
        <source>report：与之比较的设计备份文件。</source>
        <translation>report: the design, a backup file to compare with.</translation>
    </message>
    <message>
        <source>report：报告的标题。</source>
        <translation>report: the report&apos;s title.</translation>
    </message>
    <message>
        <source>report：现场（安装地点）。</source>
        <translation>report: the site (where the controllers are installed).</translation>
    </message>
    <message>
        <source>report：调试人的姓名，填在每页的签字栏里。</source>
        <translation>report: the technician&apos;s name, filled in on every page&apos;s signature line.</translation>
    </message>
    <message>
        <source>%1 不适用于备份文件的报告：报告读控制器时用 --port，不给文件</source>
        <translation>%1 does not apply to a report of backup files: a report of controllers read now takes --port and no files</translation>
    </message>
    <message>
        <source>report 需要 -o 给出要写的 PDF</source>
        <translation>report needs -o with the PDF to write</translation>
    </message>
    <message>
        <source>report 需要备份文件，或 --port 读取控制器</source>
        <translation>report needs backup files, or --port to read the controllers</translation>
    </message>
    <message>
        <source>backup：要写入的文件，多个站时为文件夹；report：要写入的 PDF；export、import：要写入的文件。</source>
        <translation>backup: the file to write, or the folder for several stations; report: the PDF to write; export, import: the file to write.</translation>
    </message>
    <message>
        <source>import：表格中没有的参数取自这个备份文件。</source>
        <translation>import: the settings the sheet leaves out are taken from this backup file.</translation>
    </message>
    <message>
        <source>export 需要 -o FILE.csv</source>
        <translation>export needs -o FILE.csv</translation>
    </message>
    <message>
        <source>import 需要 -o FILE.json</source>
        <translation>import needs -o FILE.json</translation>
    </message>
    <message>
        <source>export 需要一个备份文件或 --port</source>
        <translation>export needs a backup file or --port</translation>
    </message>
    <message>
        <source>log、monitor：只列出写入（功能码 5、6、15、16、22 和 23；本工具只发送 6 和 16）。</source>
        <translation>log, monitor: only writes (functions 5, 6, 15, 16, 22 and 23; the tool itself sends only 6 and 16).</translation>
    </message>
    <message>
        <source>restore、apply：只列出差异，不写入。</source>
        <translation>restore, apply: print the differences and write nothing.</translation>
    </message>
    <message>
        <source>check、apply：也比较设计中的 ID 表；apply 只能用于一个站。</source>
        <translation>check, apply: take the design&apos;s ID table too; apply only to one station.</translation>
    </message>
    <message>
        <source>scan、find：要询问的站（默认 1-247）；check、apply、report：总线上的站，如 1,4,7-12。</source>
        <translation>scan, find: the stations to ask (default 1-247); check, apply, report: the stations of the bus, such as 1,4,7-12.</translation>
    </message>
    <message>
        <source>%1 需要 --stations 给出总线上的站，如 1,4,7-12</source>
        <translation>%1 needs --stations, the stations of the bus, such as 1,4,7-12</translation>
    </message>
    <message>
        <source>report 用 --station 或 --stations，不能两个都用</source>
        <translation>report takes --station or --stations, not both</translation>
    </message>
    <message>
        <source>--include-probes 只能用于一个站：每个控制器有自己的探头 ID</source>
        <translation>--include-probes takes one station only: each controller has probe IDs of its own</translation>
    </message>
    <message>
        <source>import：表格中没有时区的 saved 时间属于这个时区（UTC、+08:00、Asia/Shanghai）；不给出时按 UTC 读，并提示。</source>
        <translation>import: the zone of a saved time the sheet gives without one (UTC, +08:00, Asia/Shanghai); without it such a time is read as UTC, and said.</translation>
    </message>
    <message>
        <source>与 --json 同用：每个 JSON 文档只占一行。</source>
        <translation>with --json: each JSON document on one line.</translation>
    </message>
    <message>
        <source>--compact 只与 --json 同用</source>
        <translation>--compact goes with --json only</translation>
    </message>
    <message>
        <source>--saved-zone：“%1”不是时区：取 UTC、+08:00 这样的时差或 Asia/Shanghai 这样的时区名</source>
        <translation>--saved-zone: &quot;%1&quot; is no time zone: give UTC, an offset such as +08:00, or a zone name such as Asia/Shanghai</translation>
    </message>
    <message>
        <source>--bauds 不适用于 TCP 网关 %1：线路的波特率由网关设定，find 只按网关的设定询问</source>
        <translation>--bauds does not apply to the TCP gateway %1: the gateway sets the line&apos;s baud rate, and find asks at the gateway&apos;s setting only</translation>
    </message>
    <message>
        <source>-o %1 就是输入文件 %2，写出会覆盖它；请写到另一个文件</source>
        <translation>-o %1 is the input file %2 and writing would overwrite it; write to another file</translation>
    </message>
    <message>
        <source>-o %1 就是 --%2 %3，写出会覆盖它；请写到另一个文件</source>
        <translation>-o %1 is --%2 %3 and writing would overwrite it; write to another file</translation>
    </message>
    <message>
        <source>report：客户。</source>
        <translation>report: the customer.</translation>
    </message>
    <message>
        <source>report：项目。</source>
        <translation>report: the project.</translation>
    </message>
    <message>
        <source>report：报告编号，印在每一页上。</source>
        <translation>report: the report&apos;s number, printed on every page.</translation>
    </message>
    <message>
        <source>monitor：把听到的每一帧连同时间和方向（请求或应答）写入此 pcapng 文件（链路类型 147，Wireshark 按 Modbus RTU 解读）。</source>
        <translation>monitor: write every frame heard, with its time and direction (request or reply), to this pcapng file (link type 147, which Wireshark decodes as Modbus RTU).</translation>
    </message>
    <message>
        <source>bind：依次绑定的通道，如 1-8 或 3,5,7（1-50）。</source>
        <translation>bind: the channels to bind, in order, such as 1-8 or 3,5,7 (1-50).</translation>
    </message>
    <message>
        <source>bind：为一个已绑定的通道换上新探头。</source>
        <translation>bind: a new probe for one channel that has one.</translation>
    </message>
    <message>
        <source>bind 需要 --channels 给出要绑定的通道，如 1-8</source>
        <translation>bind needs --channels with the channels to bind, such as 1-8</translation>
    </message>
    <message>
        <source>--channels：“%1”不是 %2 到 %3 的通道列表（如 1-8 或 3,5,7）</source>
        <translation>--channels: &quot;%1&quot; is no list of channels %2 to %3 (such as 1-8 or 3,5,7)</translation>
    </message>
    <message>
        <source>--replace 一次只换一个通道的探头，--channels 须为一个通道</source>
        <translation>--replace changes the probe of one channel at a time: --channels must be one channel</translation>
    </message>
    <message>
        <source>通过 Modbus RTU 读取、保存、比较和恢复 QV-27 控制器的全部参数。

命令：
  backup --port P [--station S] [-o FILE]
      把全部参数读入备份文件（没有 -o 时写到标准输出）。
      多个站（--station 1,4,7-12）需要 -o FOLDER：每站一个 station-N.json。
  restore FILE --port P [--station S] [--dry-run] [--include-address]
      写入与 FILE 不同的参数，逐个读回，列出改动。
  diff FILE --port P [--station S] [--json]  或  diff FILE1 FILE2 [--json]
      列出差异；有差异时退出码为 3。JSON 中每项的 first 为第一个文件，second 为第二个文件或控制器。
  check DESIGN --port P --stations LIST [--include-probes] [--json]
      逐站读取并与设计（备份文件或表格，可只含部分参数）比较，按参数列出各站的差异。
  apply DESIGN --port P --stations LIST [--dry-run] [--include-probes] [--json]
      逐站写入与设计不同的参数并读回；一站失败不影响其他站；再次运行只写入尚未写好的。
      每站保留自己的通信地址、波特率和 ID 表：设计中的这些参数不比较、不写入。
  scan --port P [--stations 1-247] [--json]
      列出有应答的控制器及其通道数。
  find --port P [--bauds LIST] [--stations 1-247] [--json]
      不知道波特率和站地址时，找出线路上的控制器；找不到时说明可能的原因。
  get NAME [--channel C] --port P [--station S] [--json]
  set NAME VALUE [--channel C] --port P [--station S]
      读取或写入一个参数；set 会读回。
  monitor --port P [--baud B] [--station S] [--writes] [--pcap FILE] [--json] [--duration S]
      监听另一个主站与控制器之间的通信，用控制器的话说出每次交换；从不发送。
  log [--since DATE] [--station S] [--writes]
      列出通信记录：发出的每个请求及其应答，保存在
      ~/.local/share/qv27/log/（或 $XDG_DATA_HOME/qv27/log/）；--no-log 不作记录。
  report (FILE... | --port P [--station S]) -o REPORT.pdf [--against DESIGN] [--title T] [--site T] [--by NAME]
         [--customer T] [--project T] [--number T]
      写出 A4 PDF 调试报告，每个控制器一节，附签字栏和备注栏；--against 列出并标出与设计不同的参数，
      给出结论（符合或不符合设计），每页注明设计文件的保存时间和 SHA-256 的前 8 位。
  export (FILE.json | --port P [--station S]) -o FILE.csv
      把备份文件或控制器的全部参数写成表格（CSV），可用电子表格打开和编辑。
  import FILE.csv -o FILE.json [--base BACKUP.json] [--saved-zone ZONE]
      把表格读回备份文件；有 --base 时，表格中没有的参数取自 BACKUP.json。
  probes --port P [--station S] [--json]
      逐个槽位检查 ID 表：ID、系列和问题（CRC 不符、字节顺序颠倒、与另一槽位重复、
      不是温度探头），以及总线上现在的探头；有问题时退出码为 3。
  bind --port P [--station S] --channels LIST [--replace]
      逐个通道绑定探头：每次只连接一个探头，连续三次读到同一个新的有效 ID 后
      写入通道的槽位并读回。--replace：为一个已绑定的通道换探头。

参数，用备份文件中的名称和单位：
  %1；
  每个通道（--channel 1-50）：%2；
  %3（--channel 为槽位，0-50）。
通信地址和波特率会改变与控制器通信的方式：restore
只在给出 --include-address 时写入它们，并且最后写入。

退出码：0 完成并已校验（diff、check：无差异），1 出错，2 用法错误，
3 diff、check 发现差异，或 probes 发现有问题的槽位。

负数可直接写作值：set lower_limit -20 --channel 4。</source>
        <translation>Reads, saves, compares and restores every setting of QV-27 controllers over Modbus RTU.

Commands:
  backup --port P [--station S] [-o FILE]
      Read every setting into a backup file (standard output without -o).
      Several stations (--station 1,4,7-12) need -o FOLDER: one station-N.json each.
  restore FILE --port P [--station S] [--dry-run] [--include-address]
      Write the settings that differ from FILE, read each one back, print what changed.
  diff FILE --port P [--station S] [--json]  or  diff FILE1 FILE2 [--json]
      Print the differences; exit 3 when there are some. In JSON, each entry&apos;s first is
      the first file, second the second file or the controller.
  check DESIGN --port P --stations LIST [--include-probes] [--json]
      Read each station and compare it with the design (a backup file or a sheet, whole
      or partial); print the differences by setting across the stations.
  apply DESIGN --port P --stations LIST [--dry-run] [--include-probes] [--json]
      Write what differs from the design to each station and read it back; a station
      that fails does not stop the others; run again, it writes only what is not in yet.
      Each station keeps its own address, baud rate and ID table: the design&apos;s are
      neither compared nor written.
  scan --port P [--stations 1-247] [--json]
      List the controllers that answer, with their channel count.
  find --port P [--bauds LIST] [--stations 1-247] [--json]
      Find the controllers on a line whose baud rate and stations are not known;
      when there is none, say the likely cause.
  get NAME [--channel C] --port P [--station S] [--json]
  set NAME VALUE [--channel C] --port P [--station S]
      Read or write one setting; set reads it back.
  monitor --port P [--baud B] [--station S] [--writes] [--pcap FILE] [--json] [--duration S]
      Listen to another master&apos;s exchanges with the controllers and say each in the
      controller&apos;s words; never sends.
  log [--since DATE] [--station S] [--writes]
      Print the exchange log&apos;s lines: every request sent and its reply, kept in
      ~/.local/share/qv27/log/ (or $XDG_DATA_HOME/qv27/log/); --no-log keeps none.
  report (FILE... | --port P [--station S]) -o REPORT.pdf [--against DESIGN] [--title T] [--site T] [--by NAME]
         [--customer T] [--project T] [--number T]
      Write a commissioning report as an A4 PDF, a section per controller, with a
      signature line and a remarks box; --against lists and marks the settings that differ
      from the design, gives the verdict (conforms or does not conform to the design), and
      names on every page the design file&apos;s date and the first 8 hex digits of its SHA-256.
  export (FILE.json | --port P [--station S]) -o FILE.csv
      Write a backup file, or every setting of a controller, as a spreadsheet (CSV)
      to open and edit in a spreadsheet program.
  import FILE.csv -o FILE.json [--base BACKUP.json] [--saved-zone ZONE]
      Read a spreadsheet back into a backup file; with --base, the settings the
      sheet leaves out are taken from BACKUP.json.
  probes --port P [--station S] [--json]
      Check the ID table slot by slot: the ID, the family and its problem (a failed CRC,
      byte-reversed, the same probe as another slot, no temperature sensor), and the
      probe on the sensor bus now; exit 3 when a slot has a problem.
  bind --port P [--station S] --channels LIST [--replace]
      Bind probes to channels one at a time: connect one probe alone; once the same new
      good ID has been read three times in a row, it is written into the channel&apos;s slot
      and read back. --replace: a new probe for one channel that has one.

Settings, in the backup file&apos;s names and units:
  %1;
  per channel (--channel 1-50): %2;
  %3 (--channel is the slot, 0-50).
The address and the baud rate change how the controller is reached: restore
writes them only with --include-address, and last.

Exit status: 0 done and verified (diff, check: no differences), 1 error, 2 bad usage,
3 diff or check found differences, or probes found a slot with a problem.

A negative number is written as it is: set lower_limit -20 --channel 4.</translation>
    </message>
    <message>
        <source>scan、find、diff、get、check、apply、probes、monitor：输出 JSON，缩进排版（monitor 每次交换一个对象）。</source>
        <translation>scan, find, diff, get, check, apply, probes, monitor: print JSON, indented (monitor: an object per exchange).</translation>
    </message>
    <message>
        <source>backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export、import、probes 或 bind。</source>
        <translation>backup, restore, diff, check, apply, scan, find, get, set, log, monitor, report, export, import, probes or bind.</translation>
    </message>
    <message>
        <source>未给出命令：backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export、import、probes 或 bind</source>
        <translation>no command given: backup, restore, diff, check, apply, scan, find, get, set, log, monitor, report, export, import, probes or bind</translation>
    </message>
    <message>
        <source>没有命令 %1：backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export、import、probes 或 bind</source>
        <translation>no command %1: backup, restore, diff, check, apply, scan, find, get, set, log, monitor, report, export, import, probes or bind</translation>
    </message>
</context>
<context>
    <name>qv27sim</name>
    <message>
        <source>--%1 须为 %2 到 %3 之间的整数</source>
        <translation>--%1 takes a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>%2 上的 TCP 端口 %1</source>
        <translation>TCP port %1 on %2</translation>
    </message>
    <message>
        <source>伪终端</source>
        <translation>a pseudo-terminal</translation>
    </message>
    <message>
        <source>在伪终端上模拟 QV-27 温度报警控制器（Modbus RTU 从站）。
第一行给出要在工具中打开的串口，之后记下每个请求和应答，
并写明应答的站。</source>
        <translation>QV-27 temperature alarm controllers as Modbus RTU slaves on a pseudo-terminal.
Prints the port to open in the tool on its first line, then logs every request
and reply, naming the station that answered.</translation>
    </message>
    <message>
        <source>除 0 以外要应答的站地址，每站一个有自己寄存器的控制器：列表，如 1,4,7-12（默认 1）。站 0 只由第一个控制器应答；在真实总线上每个控制器都会应答它，应答会相互冲突。</source>
        <translation>Station addresses to answer besides 0, one controller with registers of its own for each: a list such as 1,4,7-12 (default 1). Station 0 is answered by the first controller only; on a real bus every controller would answer it and the replies would collide.</translation>
    </message>
    <message>
        <source>在此串口设备上服务，不用伪终端。</source>
        <translation>Serve on this serial device instead of a pseudo-terminal.</translation>
    </message>
    <message>
        <source>在 TCP 上服务，不用伪终端，如同透明的串口转以太网网关：RTU 帧原样在数据流中传送，没有 MBAP 头。ADDR 默认为 127.0.0.1，IPv6 地址放在方括号内（[::1]:1502）；端口 0 表示任选一个空闲端口。一次只接受一个客户端：其间连入的另一个会被立即关闭。</source>
        <translation>Serve on TCP instead of a pseudo-terminal, as a transparent serial-to-Ethernet gateway: RTU frames unchanged in the stream, no MBAP header. ADDR defaults to 127.0.0.1, IPv6 in brackets ([::1]:1502); port 0 picks a free port. One client at a time: another that connects meanwhile is closed at once.</translation>
    </message>
    <message>
        <source>--device 的线路速率（默认 9600）。没有 --device 时，应答按此速率线路的节奏发出：在请求本应完整到达时才开始，每字节 10 位。不给出时不控制节奏。</source>
        <translation>Line speed of --device (default 9600). Without --device, replies leave at the pace of a line at this speed: each starts once its request would have arrived whole, and takes 10 bits a byte. Not given: no pacing.</translation>
    </message>
    <message>
        <source>应答推迟这么多毫秒。</source>
        <translation>Reply this many ms late.</translation>
    </message>
    <message>
        <source>每个应答分 n 段发送，相隔 10 ms。</source>
        <translation>Send each reply in n pieces, 10 ms apart.</translation>
    </message>
    <message>
        <source>破坏每个应答的 CRC。</source>
        <translation>Spoil the CRC of every reply.</translation>
    </message>
    <message>
        <source>从不应答。</source>
        <translation>Never reply.</translation>
    </message>
    <message>
        <source>每个控制器在前 k 个应答之后不再应答，如同在恢复中途停止应答的控制器。</source>
        <translation>Each controller falls silent after its first k replies, as one that stops answering in the middle of a restore.</translation>
    </message>
    <message>
        <source>以异常码 03（非法数据值）拒绝超过 n 个寄存器的读取（功能码 3）或块写入（16）；较小的块和单个寄存器照常工作。</source>
        <translation>Refuse a read (function 3) or block write (16) of more than n registers with exception 03, illegal data value; smaller blocks and single registers still work.</translation>
    </message>
    <message>
        <source>每个应答前先发送这些字节（十六进制，如 55AA）。</source>
        <translation>Send these bytes (hex, e.g. 55AA) before every reply.</translation>
    </message>
    <message>
        <source>在每个应答后附加 n 个 0x00 字节。</source>
        <translation>Append n 0x00 bytes to every reply.</translation>
    </message>
    <message>
        <source>多余的参数 %1</source>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>--station：%1</source>
        <translation>--station: %1</translation>
    </message>
    <message>
        <source>--tcp 和 --device 不能同时使用</source>
        <translation>--tcp and --device exclude each other</translation>
    </message>
    <message>
        <source>--tcp：%1</source>
        <translation>--tcp: %1</translation>
    </message>
    <message>
        <source>无法打开 %1：%2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1，停止</source>
        <translation>%1, stopping</translation>
    </message>
    <message>
        <source>在此连接 Modbus RTU over TCP 主站；Ctrl-C 停止</source>
        <translation>connect a Modbus RTU over TCP master here; Ctrl-C stops</translation>
    </message>
    <message>
        <source>在工具中打开此串口；Ctrl-C 停止</source>
        <translation>open this port in the tool; Ctrl-C stops</translation>
    </message>
    <message>
        <source>每个应答去掉末尾 n 个字节，如同被截断。</source>
        <translation>Cut the last n bytes off every reply.</translation>
    </message>
    <message>
        <source>每个应答结束 ms 毫秒后再发送一次。</source>
        <translation>Send every reply again ms milliseconds after it ended.</translation>
    </message>
    <message>
        <source>每个应答之前先出现站 n 的一个应答帧，如同总线上另一个控制器在应答。</source>
        <translation>Before every reply, a reply frame of station n, as another controller on the bus answering.</translation>
    </message>
    <message>
        <source>以上各项故障（--delay 到 --stray-frame）只作用于这些请求：按收到的顺序从 1 计数的列表，如 3,7-9。</source>
        <translation>The faults above (--delay to --stray-frame) apply only to these requests, counted from 1 in the order heard: a list such as 3,7-9.</translation>
    </message>
    <message>
        <source>每个请求以 p% 的机会在线路上丢失，不作应答；丢失哪些由 --seed 决定。</source>
        <translation>Lose each request on the line with a chance of p%, leaving it unanswered; --seed sets which.</translation>
    </message>
    <message>
        <source>--drop 的随机数种子：同一种子丢失同样的请求（默认 1）。</source>
        <translation>The seed of --drop: the same seed loses the same requests (default 1).</translation>
    </message>
    <message>
        <source>几个站时，每个控制器都同时应答站 0，应答相互冲突，成为不成帧的字节。</source>
        <translation>With several stations, every controller answers station 0 at once, and the replies collide into bytes that make no frame.</translation>
    </message>
    <message>
        <source>另开一个伪终端，听到线路上来往的每个字节，如同总线上的第三个转换器；在 path 建立指向它的符号链接，供 qv27ctl monitor 监听。</source>
        <translation>A second pseudo-terminal that hears every byte crossing the line, both ways, as a third adapter on the bus would; a symbolic link to it is made at path, for qv27ctl monitor to listen on.</translation>
    </message>
    <message>
        <source>--tap 只用于伪终端</source>
        <translation>--tap works on a pseudo-terminal only</translation>
    </message>
    <message>
        <source>无法在 %1 建立指向 %2 的链接</source>
        <translation>cannot make a link at %1 to %2</translation>
    </message>
    <message>
        <source>每个应答后紧接着发送这些字节（十六进制，如 FF），与应答一起发出，在 --zeros 的 0x00 之前。</source>
        <translation>Send these bytes (hex, e.g. FF) right after every reply, in the same burst, before any --zeros.</translation>
    </message>
    <message>
        <source>以上各项故障也只作用于发给这些站的请求：列表，如 1 或 0-2（站 0 也可列出）。</source>
        <translation>The faults above also apply only to requests addressed to these stations: a list such as 1 or 0-2 (station 0 may be listed).</translation>
    </message>
    <message>
        <source>这些请求在线路上丢失，不作应答：按收到的顺序从 1 计数的列表，如 5,9，与 --only 无关。</source>
        <translation>These requests are lost on the line and get no reply: a list counted from 1 in the order heard, such as 5,9, whatever --only says.</translation>
    </message>
    <message>
        <source>这些请求若是写入（功能码 6 或 16），照常回显，但寄存器保持原值，如同确认了写入又将其丢弃的控制器：按收到的顺序从 1 计数的列表，与 --only 无关。</source>
        <translation>These requests, if writes (function 6 or 16), are echoed as usual but the registers keep their old values, as by a controller that acknowledged a write and dropped it: a list counted from 1 in the order heard, whatever --only says.</translation>
    </message>
    <message>
        <source>严格的控制器：请求的第一个字节若在本程序放到线路上的最后一个字节（重发的应答和杂散字节也算）之后不足 3.5 个字符时间（每字符 11 位，按 --baud 的速率，默认 9600；高于 19200 波特时为 1.75 ms），或在本程序仍在发送时到来，就听不到这个请求，不作应答。</source>
        <translation>A strict controller: a request whose first byte comes less than 3.5 character times (11 bits each at the --baud rate, default 9600; 1.75 ms above 19200 baud) after the last byte the simulator put on the line (replies sent again and stray bytes included), or while it is still sending, is not heard and gets no reply.</translation>
    </message>
    <message>
        <source>--%1：%2</source>
        <translation>--%1: %2</translation>
    </message>
    <message>
        <source>不明白“%1”：请键入 probe ID（如 probe 28 6D 1D 2D 00 00 00 EA）或 probe none</source>
        <translation>not understood: &quot;%1&quot;; type probe ID (such as probe 28 6D 1D 2D 00 00 00 EA) or probe none</translation>
    </message>
    <message>
        <source>总线上的探头：%1</source>
        <translation>on the bus: %1</translation>
    </message>
    <message>
        <source>总线上没有探头</source>
        <translation>no probe on the bus</translation>
    </message>
    <message>
        <source>“%1”多了一个 *</source>
        <translation>&quot;%1&quot; has one * too many</translation>
    </message>
    <message>
        <source>“%1”：* 后须为读取的次数，至少为 1</source>
        <translation>&quot;%1&quot;: after * comes the number of reads, 1 or more</translation>
    </message>
    <message>
        <source>传感器总线上来去的探头，按读取寄存器 30 到 37 的次数计：以逗号分隔的各段，每段为一个 ID（总线顺序不带空格，或 28-0416615a7cff 等写法）或 none（无探头），*N 表示持续 N 次读取，最后一段一直保持；如 286D1D2D000000EA*5,none*3,22B9B20500000049。无探头时寄存器 30 到 37 均为 FF。也可在运行中在标准输入上键入 probe ID 或 probe none。</source>
        <translation>The probes that come and go on the sensor bus, counted in reads of registers 30 to 37: steps separated by commas, each an ID (bus order without spaces, or a notation such as 28-0416615a7cff) or none (no probe), with *N for a step that lasts N reads; the last step stays. Such as 286D1D2D000000EA*5,none*3,22B9B20500000049. With no probe, registers 30 to 37 hold FF each. While running, type probe ID or probe none on standard input.</translation>
    </message>
    <message>
        <source>每 n 次读取探头 ID 中有一次翻转 ID 的一位，如同干扰或上拉电阻太弱，CRC 不符。</source>
        <translation>One read of the probe ID in n has a bit of the ID flipped, as noise or a weak pull-up does: its CRC fails.</translation>
    </message>
    <message>
        <source>--probes：%1</source>
        <translation>--probes: %1</translation>
    </message>
</context>
</TS>
