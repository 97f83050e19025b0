<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Zorvi Cartridge dumper</source>
        <translation>Zorvi 卡带转储工具</translation>
    </message>
    <message>
        <source>Zorvi Dumper for %1</source>
        <translation>适用于 %1 的 Zorvi Dumper</translation>
    </message>
    <message>
        <source>Web site: &lt;a href=&quot;https://zorvi-dumper.example.org&quot;&gt;https://zorvi-dumper.example.org&lt;/a&gt;</source>
        <translation>网站：&lt;a href=&quot;https://zorvi-dumper.example.org&quot;&gt;https://zorvi-dumper.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC.
</source>
        <translation>本程序与设备配套使用，可以：
- 为自己拥有的卡带制作游戏备份，并在电脑上游玩。
</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>BramDialog</name>
    <message>
        <source>Backup RAM</source>
        <translation>备份 RAM</translation>
    </message>
    <message>
        <source>The battery-backed RAM of a Tennokoe Bank card: four banks of 2 KB, each holding saves.</source>
        <translation>Tennokoe Bank（天之声）卡带中由电池保持的 RAM：4 个 2 KB 的存储区，每个存储区保存存档。</translation>
    </message>
    <message>
        <source>Bank / save</source>
        <translation>存储区 / 存档</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>校验和</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Read again</source>
        <translation>重新读取</translation>
    </message>
    <message>
        <source>Save bank…</source>
        <translation>保存存储区…</translation>
    </message>
    <message>
        <source>Save all…</source>
        <translation>全部保存…</translation>
    </message>
    <message>
        <source>Restore bank…</source>
        <translation>恢复存储区…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Writing and reading back…</source>
        <translation>正在写入并回读…</translation>
    </message>
    <message>
        <source>Reading the backup RAM…</source>
        <translation>正在读取备份 RAM…</translation>
    </message>
    <message>
        <source>Bank %1: not formatted</source>
        <translation>存储区 %1：未格式化</translation>
    </message>
    <message>
        <source>(damaged: %1)</source>
        <translation>（已损坏：%1）</translation>
    </message>
    <message>
        <source>good</source>
        <translation>正确</translation>
    </message>
    <message>
        <source>fails</source>
        <translation>不符</translation>
    </message>
    <message>
        <source>Save bank %1</source>
        <translation>保存存储区 %1</translation>
    </message>
    <message>
        <source>Save all four banks</source>
        <translation>保存全部 4 个存储区</translation>
    </message>
    <message>
        <source>Restore bank %1 from</source>
        <translation>用于恢复存储区 %1 的文件</translation>
    </message>
    <message>
        <source>%1 is no bank image: it has %2 bytes, a bank has 2048. Nothing was written.</source>
        <translation>%1 不是存储区镜像：它有 %2 字节，而一个存储区为 2048 字节。未写入任何内容。</translation>
    </message>
    <message>
        <source>Not a sound backup-RAM image</source>
        <translation>不是完好的备份 RAM 镜像</translation>
    </message>
    <message>
        <source>%1 is not a sound backup-RAM image:
%2

Write it into bank %3 anyway?</source>
        <translation>%1 不是完好的备份 RAM 镜像：
%2

仍要写入存储区 %3 吗？</translation>
    </message>
    <message>
        <source>no backup-RAM image (not formatted)</source>
        <translation>没有备份 RAM 镜像（未格式化）</translation>
    </message>
    <message>
        <source>no saves</source>
        <translation>没有存档</translation>
    </message>
    <message>
        <source>Restore bank %1</source>
        <translation>恢复存储区 %1</translation>
    </message>
    <message>
        <source>Bank %1 will be overwritten with %2.

What bank %1 holds now will be lost from the card: %3.

The whole backup RAM is first copied into a backup file.</source>
        <translation>存储区 %1 将被 %2 覆盖。

存储区 %1 现有的以下内容将从卡带中丢失：%3。

写入前会先把整个备份 RAM 复制到一个备份文件中。</translation>
    </message>
    <message>
        <source>Backing up the backup RAM, then writing bank %1…</source>
        <translation>正在备份整个备份 RAM，然后写入存储区 %1…</translation>
    </message>
    <message>
        <source>Bank %1 saved to %2</source>
        <translation>存储区 %1 已保存到 %2</translation>
    </message>
    <message>
        <source>All four banks saved to %1</source>
        <translation>全部 4 个存储区已保存到 %1</translation>
    </message>
    <message>
        <source>Bank %1 restored: %2 bytes differed, written and read back.</source>
        <translation>存储区 %1 已恢复：%2 个不同的字节已写入并回读确认。</translation>
    </message>
    <message>
        <source>The card&apos;s backup RAM is locked again.</source>
        <translation>卡带的备份 RAM 已重新锁定。</translation>
    </message>
    <message>
        <source>Backup of the backup RAM as it was: %1</source>
        <translation>写入前备份 RAM 的备份：%1</translation>
    </message>
    <message>
        <source>Backup RAM images (*.bram *.sav);;All files (*)</source>
        <translation>备份 RAM 镜像 (*.bram *.sav);;所有文件 (*)</translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n 字节</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Bank %1: %n save(s), %2 used, %3 free</source>
        <translation>
            <numerusform>存储区 %1：%n 个存档，已用 %2，空闲 %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Gui</name>
    <message>
        <source>Zorvi PC Engine Cartridge Dumper </source>
        <translation>Zorvi PC Engine 卡带转储工具 </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Read ROM</source>
        <translation>读取 ROM</translation>
    </message>
    <message>
        <source>Zorvi PC Engine Cartridge Dumper version </source>
        <translation>Zorvi PC Engine 卡带转储工具 版本 </translation>
    </message>
    <message>
        <source> started.</source>
        <translation> 已启动。</translation>
    </message>
    <message>
        <source>Device connected</source>
        <translation>设备已连接</translation>
    </message>
    <message>
        <source>Device not found!</source>
        <translation>未找到设备！</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>将 ROM 保存到...</translation>
    </message>
    <message>
        <source>PCE Rom Dumps (*.pce)</source>
        <translation>PCE ROM 转储文件 (*.pce)</translation>
    </message>
    <message>
        <source>Reading data from Cartridge to file:</source>
        <translation>正在从卡带读取数据到文件：</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Not a verified image: reading the card a second time to compare.</source>
        <translation>不是核对通过的镜像：再读取一次卡带以作比较。</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>CRC-32: %1  SHA-1: %2</source>
        <translation>CRC-32：%1  SHA-1：%2</translation>
    </message>
    <message>
        <source>Report: %1</source>
        <translation>报告：%1</translation>
    </message>
    <message>
        <source>A dump is running. Stop it and close the window?
What was read so far is kept in a .part file.</source>
        <translation>正在转储。要停止并关闭窗口吗？
已读取的部分会保留在 .part 文件中。</translation>
    </message>
    <message>
        <source>&amp;Cart Info</source>
        <translation>卡带信息(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Read ROM</source>
        <translation>读取 ROM(&amp;R)</translation>
    </message>
    <message>
        <source>Backup RAM…</source>
        <translation>备份 RAM…</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>dump %1.pce</source>
        <translation>转储 %1.pce</translation>
    </message>
    <message>
        <source>Looking at the card...</source>
        <translation>正在检查卡带...</translation>
    </message>
    <message>
        <source>Done: %p%</source>
        <translation>完成：%p%</translation>
    </message>
    <message>
        <source>Stopped at %p%</source>
        <translation>停止于 %p%</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Already there, identical: nothing new was written.</source>
        <translation>已存在内容相同的文件：没有写入任何新内容。</translation>
    </message>
    <message>
        <source>%1 holds another file and was left as it is.</source>
        <translation>%1 已有另一个文件，保持原样。</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>What was read is in %1</source>
        <translation>已读取的部分保存在 %1</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Card unstable</source>
        <translation>卡带不稳定</translation>
    </message>
    <message>
        <source>No card</source>
        <translation>没有卡带</translation>
    </message>
    <message>
        <source>size not told</source>
        <translation>大小未知</translation>
    </message>
    <message>
        <source>%1, %2 card</source>
        <translation>%1，%2 卡带</translation>
    </message>
    <message>
        <source>A card the title table does not know</source>
        <translation>标题表中没有的卡带</translation>
    </message>
    <message>
        <source>Read ROM dumps this card.</source>
        <translation>“读取 ROM”将转储此卡带。</translation>
    </message>
    <message>
        <source>Reading %1 of %2: %p%</source>
        <translation>第 %1/%2 次读取：%p%</translation>
    </message>
    <message>
        <source>Reading: %p%</source>
        <translation>读取中：%p%</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Keep the File</source>
        <translation>保留文件</translation>
    </message>
    <message>
        <source>Dump Running</source>
        <translation>正在转储</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>停止并关闭</translation>
    </message>
    <message>
        <source>Keep Dumping</source>
        <translation>继续转储</translation>
    </message>
    <message>
        <source>The card reads as a %1. Dump %2 as chosen?</source>
        <translation>卡带读出为 %1。要按所选转储 %2 吗？</translation>
    </message>
    <message>
        <source>Nothing has been read yet.</source>
        <translation>尚未读取任何内容。</translation>
    </message>
    <message>
        <source>Dump as the Card Reads</source>
        <translation>按卡带转储</translation>
    </message>
    <message>
        <source>Dump as Chosen</source>
        <translation>按所选转储</translation>
    </message>
    <message numerus="yes">
        <source>This card is a Tennokoe Bank: its backup RAM holds %n save(s) in four banks. Backup RAM… lists, saves and restores them.</source>
        <translation>
            <numerusform>此卡带是 Tennokoe Bank（天之声）：其备份 RAM 的 4 个存储区中共有 %n 个存档。可在“备份 RAM…”中列出、保存和恢复这些存档。</numerusform>
        </translation>
    </message>
    <message>
        <source>Tennokoe Bank</source>
        <translation>Tennokoe Bank（天之声）</translation>
    </message>
    <message numerus="yes">
        <source>backup RAM: %n save(s) in four banks</source>
        <translation>
            <numerusform>备份 RAM：4 个存储区中共有 %n 个存档</numerusform>
        </translation>
    </message>
    <message>
        <source>Backup RAM… lists, saves and restores its saves; Read ROM dumps its ROM.</source>
        <translation>可在“备份 RAM…”中列出、保存和恢复其存档；“读取 ROM”会读取其 ROM。</translation>
    </message>
    <message>
        <source>Shelf…</source>
        <translation>藏品架…</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>已验证</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>藏品架</translation>
    </message>
    <message>
        <source>Every complete dump is remembered here: %1</source>
        <translation>每次完成的转储都记录在此：%1</translation>
    </message>
    <message>
        <source>Filter: any word of a row</source>
        <translation>筛选：行中的任意词</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>List</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>CRC-32</source>
        <translation>CRC-32</translation>
    </message>
    <message>
        <source>Re-read blocks</source>
        <translation>重读块数</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Dumps</source>
        <translation>转储</translation>
    </message>
    <message>
        <source>Game list</source>
        <translation>游戏列表</translation>
    </message>
    <message>
        <source>Have</source>
        <translation>已有</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>缺少</translation>
    </message>
    <message>
        <source>Have / missing</source>
        <translation>已有 / 缺少</translation>
    </message>
    <message>
        <source>Export DAT…</source>
        <translation>导出 DAT…</translation>
    </message>
    <message>
        <source>The DAT was not written to %1: %2</source>
        <translation>DAT 未能写入 %1：%2</translation>
    </message>
    <message>
        <source>The shelf&apos;s DAT was written to %1.</source>
        <translation>藏品架的 DAT 已写入 %1。</translation>
    </message>
    <message>
        <source>Export the shelf as a DAT</source>
        <translation>将藏品架导出为 DAT</translation>
    </message>
    <message>
        <source>Logiqx DAT (*.dat *.xml)</source>
        <translation>Logiqx DAT (*.dat *.xml)</translation>
    </message>
    <message>
        <source>Dumps on the shelf: %1</source>
        <translation>藏品架上的转储：%1</translation>
    </message>
    <message>
        <source>CRC-32 match</source>
        <translation>CRC-32 匹配</translation>
    </message>
    <message>
        <source>suspect</source>
        <translation>可疑</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>未检查</translation>
    </message>
    <message>
        <source>Recorded before the shelf kept the image checks; add the file to the shelf again to check it.</source>
        <translation>记录于藏品架保存镜像检查结果之前；请将该文件再次加入藏品架以检查它。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>ROM SIZE:</source>
        <translation>ROM 大小：</translation>
    </message>
    <message>
        <source>SYS TYPE:</source>
        <translation>系统类型：</translation>
    </message>
    <message>
        <source>PCE</source>
        <translation>PCE</translation>
    </message>
    <message>
        <source>TG16</source>
        <translation>TG16</translation>
    </message>
    <message>
        <source>AUTO DETECT</source>
        <translation>自动检测</translation>
    </message>
</context>
<context>
    <name>Zorvi</name>
    <message>
        <source>Second reading: not needed (verified)</source>
        <translation>第二次读取：不需要（已核对通过）</translation>
    </message>
    <message>
        <source>Second reading: skipped (--no-verify)</source>
        <translation>第二次读取：已跳过 (--no-verify)</translation>
    </message>
    <message>
        <source>Second reading: done, %1 block(s) needed re-reading</source>
        <translation>第二次读取：完成，有 %1 个块需要重新读取</translation>
    </message>
    <message>
        <source>Already there, identical: %1</source>
        <translation>已存在内容相同的文件：%1</translation>
    </message>
    <message>
        <source>%1 holds another file; it was left as it is, and the new dump is %2</source>
        <translation>%1 已有另一个文件，保持原样；新的转储保存为 %2</translation>
    </message>
    <message>
        <source>Device firmware version:</source>
        <translation>设备固件版本：</translation>
    </message>
    <message>
        <source>The reader could not be opened: check that it is plugged in.</source>
        <translation>无法打开读卡器：请检查它是否已插好。</translation>
    </message>
    <message>
        <source>The port opened, but no reader answered on it: check that this is the cartridge reader and that it is plugged in, or unplug it and plug it in again.</source>
        <translation>端口已打开，但读卡器没有应答：请确认这是卡带读卡器并且已插好，或者拔下后重新插入。</translation>
    </message>
    <message>
        <source>--Cartridge information--</source>
        <translation>--卡带信息--</translation>
    </message>
    <message>
        <source>Title name: 
</source>
        <translation>标题名称：
</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>年份：</translation>
    </message>
    <message>
        <source>Company: </source>
        <translation>厂商：</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Can not detected cartridge info
</source>
        <translation>无法识别卡带信息
</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--设备信息--</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功！</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作失败。</translation>
    </message>
    <message>
        <source>&gt;Canceled.</source>
        <translation>&gt;已取消。</translation>
    </message>
    <message>
        <source>&gt;Timeout!</source>
        <translation>&gt;超时！</translation>
    </message>
    <message>
        <source>&gt;Error opening file.</source>
        <translation>&gt;打开文件出错。</translation>
    </message>
    <message>
        <source>&gt;File write error.</source>
        <translation>&gt;文件写入错误。</translation>
    </message>
    <message>
        <source>&gt;File read error.</source>
        <translation>&gt;文件读取错误。</translation>
    </message>
    <message>
        <source>&gt;Error sending data to device.</source>
        <translation>&gt;向设备发送数据出错。</translation>
    </message>
    <message>
        <source>&gt;Error opening device.</source>
        <translation>&gt;打开设备出错。</translation>
    </message>
    <message>
        <source>The reset vector (%1) reads as plausible in both bit orders and no region check was found: taken for a PC Engine card. Pick TG16 under SYS TYPE if this is a US TurboGrafx-16 card.</source>
        <translation>复位向量 (%1) 按两种位序读取都合理，且未找到区域检查：按 PC Engine 卡带处理。如果这是美版 TurboGrafx-16 卡带，请在“系统类型”中选择 TG16。</translation>
    </message>
    <message>
        <source>The reset vector (%1) points outside a HuCard&apos;s start-up area in both bit orders: taken for a PC Engine card. Pick TG16 under SYS TYPE if this is a US TurboGrafx-16 card.</source>
        <translation>复位向量 (%1) 按两种位序都指向 HuCard 启动区域之外：按 PC Engine 卡带处理。如果这是美版 TurboGrafx-16 卡带，请在“系统类型”中选择 TG16。</translation>
    </message>
    <message>
        <source>The card&apos;s first bytes are too uniform to compare its mirrors.</source>
        <translation>卡带开头的数据过于单一，无法比较镜像。</translation>
    </message>
    <message>
        <source>No card: the slot reads as one constant byte (%1). Insert a card and try again.</source>
        <translation>没有卡带：插槽只读出同一个字节 (%1)。请插入卡带后重试。</translation>
    </message>
    <message>
        <source>No card answers: the slot gives different random bytes on every read. Insert a card, or push it fully into the slot.</source>
        <translation>没有卡带应答：插槽每次读出的都是不同的随机字节。请插入卡带，或将卡带完全插入插槽。</translation>
    </message>
    <message>
        <source>The card reads differently from one read to the next: clean the contacts and reseat the card.</source>
        <translation>卡带每次读出的内容都不一样：请清洁触点并重新插好卡带。</translation>
    </message>
    <message>
        <source>This card has RAM or registers above its ROM; its size is taken from its signature &quot;%1&quot;.</source>
        <translation>此卡带在 ROM 之上有 RAM 或寄存器；其大小根据特征字符串“%1”确定。</translation>
    </message>
    <message>
        <source>The card&apos;s mirrors don&apos;t tell its size; the title table&apos;s %1 is used.</source>
        <translation>无法从镜像判断卡带大小；使用标题表中的 %1。</translation>
    </message>
    <message>
        <source>The title table gives %1 for this card, but the card reads as %2: the card&apos;s own size is used.</source>
        <translation>标题表中此卡带为 %1，但从卡带读出为 %2：使用卡带本身的大小。</translation>
    </message>
    <message>
        <source>Card size: could not be told from the card (an unusual size?); choose the ROM size by hand.</source>
        <translation>卡带大小：无法从卡带判断（特殊大小？）；请手动选择 ROM 大小。</translation>
    </message>
    <message>
        <source>Card size: %1</source>
        <translation>卡带大小：%1</translation>
    </message>
    <message>
        <source>Card size: %1 (256 KB + 128 KB chips)</source>
        <translation>卡带大小：%1（256 KB + 128 KB 芯片）</translation>
    </message>
    <message>
        <source>Card size: %1 (512 KB + 256 KB chips)</source>
        <translation>卡带大小：%1（512 KB + 256 KB 芯片）</translation>
    </message>
    <message>
        <source>Card size: %1 (bank-switched)</source>
        <translation>卡带大小：%1（存储体切换）</translation>
    </message>
    <message>
        <source>System: TurboGrafx-16 (US) card</source>
        <translation>系统：TurboGrafx-16（美版）卡带</translation>
    </message>
    <message>
        <source>System: PC Engine card</source>
        <translation>系统：PC Engine 卡带</translation>
    </message>
    <message>
        <source>The card&apos;s size could not be told from the card: choose the ROM size by hand.</source>
        <translation>无法从卡带判断其大小：请手动选择 ROM 大小。</translation>
    </message>
    <message>
        <source>Warning: the card reads as %1, but %2 is dumped as chosen.</source>
        <translation>警告：卡带读出为 %1，但按所选转储 %2。</translation>
    </message>
    <message>
        <source>Warning: the card reads as a %1 card, but it is dumped as a %2 card as chosen.</source>
        <translation>警告：卡带读出为 %1 卡带，但按所选作为 %2 卡带转储。</translation>
    </message>
    <message>
        <source>Verified: %1 — %2</source>
        <translation>核对通过：%1 — %2</translation>
    </message>
    <message>
        <source>Differs from %1 — %2: same size and CRC-32, other %3</source>
        <translation>与 %1 — %2 不符：大小和 CRC-32 相同，但 %3 不同</translation>
    </message>
    <message>
        <source>Listed by MAME (%1): %2</source>
        <translation>MAME 列表条目 (%1)：%2</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>型号 %1</translation>
    </message>
    <message>
        <source>Unknown: no entry of this size and CRC-32 in the game lists (a homebrew, a prototype, an unlisted revision, or a bad dump)</source>
        <translation>未知：游戏列表中没有此大小和 CRC-32 的条目（自制游戏、原型、未收录的版本，或损坏的转储）</translation>
    </message>
    <message>
        <source>The request did not reach the reader: unplug it and plug it in again.</source>
        <translation>请求未能送达读卡器：请拔下后重新插入。</translation>
    </message>
    <message>
        <source>The FTDI device went away: is the reader plugged in? (libftdi: %1)</source>
        <translation>FTDI 设备已消失：读卡器是否已连接？(libftdi: %1)</translation>
    </message>
    <message>
        <source>No permission to use the FTDI device: install the udev rule (50-zorvi-reader.rules) or add yourself to the plugdev group, then plug the reader in again (libftdi: %1)</source>
        <translation>没有使用 FTDI 设备的权限：请安装 udev 规则 (50-zorvi-reader.rules) 或将自己加入 plugdev 组，然后重新插入读卡器 (libftdi: %1)</translation>
    </message>
    <message>
        <source>The FTDI device is busy: another program has it open (libftdi: %1)</source>
        <translation>FTDI 设备正忙：另一个程序已打开它 (libftdi: %1)</translation>
    </message>
    <message>
        <source>Could not open the FTDI device (libftdi: %1)</source>
        <translation>无法打开 FTDI 设备 (libftdi: %1)</translation>
    </message>
    <message>
        <source>No FTDI device found: is the reader plugged in?</source>
        <translation>未找到 FTDI 设备：读卡器是否已连接？</translation>
    </message>
    <message>
        <source>No FTDI device number %1: only %2 found (numbers start at 0)</source>
        <translation>没有编号为 %1 的 FTDI 设备：只找到 %2 个 (编号从 0 开始)</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found; %3 could not be asked for theirs (no permission: install the udev rule or join the plugdev group). zorvi-dump list shows the readers.</source>
        <translation>在找到的 %2 个设备中没有序列号为 %1 的 FTDI 设备；其中 %3 个无法读取序列号 (没有权限：请安装 udev 规则或加入 plugdev 组)。zorvi-dump list 可列出读卡器。</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found. zorvi-dump list shows the readers.</source>
        <translation>在找到的 %2 个设备中没有序列号为 %1 的 FTDI 设备。zorvi-dump list 可列出读卡器。</translation>
    </message>
    <message>
        <source>Could not start libftdi.</source>
        <translation>无法启动 libftdi。</translation>
    </message>
    <message>
        <source>Could not look for FTDI devices (libftdi: %1)</source>
        <translation>无法查找 FTDI 设备 (libftdi: %1)</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open.</source>
        <translation>%1 正忙：另一个程序已打开它。</translation>
    </message>
    <message>
        <source>No such port: %1. Is the reader plugged in?</source>
        <translation>没有这个端口：%1。读卡器是否已连接？</translation>
    </message>
    <message>
        <source>Permission denied on %1: add yourself to the dialout group or install the udev rule.</source>
        <translation>无权访问 %1：请将自己加入 dialout 组，或安装 udev 规则。</translation>
    </message>
    <message>
        <source>no permission: install the udev rule (50-zorvi-reader.rules) or join the plugdev group, then plug the reader in again</source>
        <translation>没有权限：请安装 udev 规则 (50-zorvi-reader.rules) 或加入 plugdev 组，然后重新插入读卡器</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>no permission: add yourself to the dialout group (then log in again) or install the udev rule</source>
        <translation>没有权限：请将自己加入 dialout 组（然后重新登录），或安装 udev 规则</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 不是串口。</translation>
    </message>
    <message>
        <source>Could not set %1 to 1,000,000 baud 8N1: %2</source>
        <translation>无法将 %1 设置为 1,000,000 波特 8N1：%2</translation>
    </message>
    <message>
        <source>Could not set up %1: %2</source>
        <translation>无法设置 %1：%2</translation>
    </message>
    <message>
        <source>The port opened, but the device on it answered with the byte %1 instead of a reader&apos;s reply: check that this is the cartridge reader, or unplug it and plug it in again.</source>
        <translation>端口已打开，但该设备回复的是字节 %1 而不是读卡器的应答：请确认这是卡带读卡器，或拔下后重新插入。</translation>
    </message>
    <message>
        <source>No device address given: use %1.</source>
        <translation>未指定设备地址：请使用 %1。</translation>
    </message>
    <message>
        <source>Unknown device address &quot;%1&quot;: use %2.</source>
        <translation>未知的设备地址 &quot;%1&quot;：请使用 %2。</translation>
    </message>
    <message>
        <source>No serial number after &quot;ftdi:serial=&quot;: write it as ftdi:serial=A50285BI (zorvi-dump list shows the serial numbers).</source>
        <translation>&quot;ftdi:serial=&quot; 后面没有序列号：请写成 ftdi:serial=A50285BI（zorvi-dump list 会列出序列号）。</translation>
    </message>
    <message>
        <source>Bad FTDI device number in &quot;ftdi:%1&quot;: write ftdi:0 for the first device, ftdi:1 for the second, or ftdi:serial=XXXX.</source>
        <translation>&quot;ftdi:%1&quot; 中的 FTDI 设备编号有误：第一台设备写 ftdi:0，第二台写 ftdi:1，或写 ftdi:serial=XXXX。</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; names no serial port: write it as tty:/dev/ttyUSB0.</source>
        <translation>地址 &quot;%1&quot; 没有指明串口：请写成 tty:/dev/ttyUSB0。</translation>
    </message>
    <message>
        <source>sim: %1</source>
        <translation>sim: %1</translation>
    </message>
    <message>
        <source>Bad device address: %1</source>
        <translation>设备地址有误：%1</translation>
    </message>
    <message>
        <source>The reader refused the link settings (libftdi: %1): unplug it and plug it in again.</source>
        <translation>读卡器拒绝了连接设置 (libftdi: %1)：请拔下后重新插入。</translation>
    </message>
    <message>
        <source>%1 already exists; it was left as it is.</source>
        <translation>%1 已存在，未作改动。</translation>
    </message>
    <message>
        <source>The dump file could not be created: %1</source>
        <translation>无法创建转储文件：%1</translation>
    </message>
    <message>
        <source>unstable reading at %1: clean the contacts and reseat the card</source>
        <translation>在 %1 处读取不稳定：请清洁触点并重新插入卡带</translation>
    </message>
    <message>
        <source>The dump could not be put in place: %1</source>
        <translation>无法将转储文件放到目标位置：%1</translation>
    </message>
    <message>
        <source>The report was not written: %1</source>
        <translation>未能写入报告：%1</translation>
    </message>
    <message>
        <source>The reader model&apos;s options are wrong: %1</source>
        <translation>读卡器模型的选项有误：%1</translation>
    </message>
    <message>
        <source>The reader model is unplugged.</source>
        <translation>读卡器模型已拔出。</translation>
    </message>
    <message>
        <source>The reader stopped answering while the card was being looked at: check its cable, unplug it and plug it in again.</source>
        <translation>读卡器在检测卡带时停止了响应：请检查数据线，拔下后重新插入。</translation>
    </message>
    <message>
        <source>The dump could not be written: %1</source>
        <translation>无法写入转储：%1</translation>
    </message>
    <message>
        <source>Cannot read back %1: %2</source>
        <translation>无法读回 %1：%2</translation>
    </message>
    <message>
        <source>%1, so the card&apos;s size was misjudged and the dump was stopped: reseat the card and dump it again, or choose its size by hand</source>
        <translation>%1，因此卡带大小判断有误，已停止转储：请重新插入卡带后再次转储，或手动选择大小</translation>
    </message>
    <message>
        <source>Warning: %1.</source>
        <translation>警告：%1。</translation>
    </message>
    <message>
        <source>%1 does not hold what was dumped: another program changed it after it was written; dump the card again</source>
        <translation>%1 的内容与转储的不一致：写入后被另一个程序修改了；请重新转储卡带</translation>
    </message>
    <message>
        <source>The reader&apos;s answers to its device query kept changing: check the cable, unplug the reader and plug it in again.</source>
        <translation>读卡器对设备查询的应答一直在变化：请检查数据线，拔下读卡器后重新插入。</translation>
    </message>
    <message>
        <source>The reader stopped answering during the first reading of the card, at %1 of %2: check its cable, unplug it and plug it in again, then dump the card again.</source>
        <translation>第一次读取卡带时，读卡器在 %1 处 (共 %2) 停止了响应：请检查数据线，拔下后重新插入，然后重新转储卡带。</translation>
    </message>
    <message>
        <source>The reader stopped answering during the second reading of the card, at %1 of %2: check its cable, unplug it and plug it in again, then dump the card again.</source>
        <translation>第二次读取卡带时，读卡器在 %1 处 (共 %2) 停止了响应：请检查数据线，拔下后重新插入，然后重新转储卡带。</translation>
    </message>
    <message>
        <source>Could not start reading from the FTDI device (libusb: %1)</source>
        <translation>无法开始从 FTDI 设备读取 (libusb: %1)</translation>
    </message>
    <message>
        <source>The reader was unplugged: plug it in again and start the dump again.</source>
        <translation>读卡器已被拔出：请重新插入，然后重新开始转储。</translation>
    </message>
    <message>
        <source>The data from the reader kept arriving garbled: check the cable (another USB port, no hub) and read again.</source>
        <translation>读卡器传来的数据一直是乱的：请检查数据线（换一个 USB 口，不要经过集线器），然后重新读取。</translation>
    </message>
    <message>
        <source>The reader was unplugged or kept sending: check its cable, unplug it and plug it in again, then read again.</source>
        <translation>读卡器被拔出，或一直在发送数据：请检查数据线，拔下读卡器再插上，然后重新读取。</translation>
    </message>
    <message>
        <source>The reader stopped answering: check that it is still plugged in, unplug it and plug it in again, then read again.</source>
        <translation>读卡器停止了响应：请检查它是否仍然连接着，拔下再插上，然后重新读取。</translation>
    </message>
    <message>
        <source>The reader kept sending: check its cable, unplug it and plug it in again, then read again.</source>
        <translation>读卡器一直在发送数据：请检查数据线，拔下读卡器再插上，然后重新读取。</translation>
    </message>
    <message>
        <source>&gt;Bad file size.</source>
        <translation>&gt;文件大小错误。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>This happened while looking at the card.</source>
        <translation>发生在检查卡带时。</translation>
    </message>
    <message>
        <source>This happened while unlocking the backup RAM.</source>
        <translation>发生在解锁备份 RAM 时。</translation>
    </message>
    <message>
        <source>This happened while looking at the backup RAM.</source>
        <translation>发生在检查备份 RAM 时。</translation>
    </message>
    <message>
        <source>This happened while locking the backup RAM.</source>
        <translation>发生在锁定备份 RAM 时。</translation>
    </message>
    <message>
        <source>This happened while reading the backup RAM.</source>
        <translation>发生在读取备份 RAM 时。</translation>
    </message>
    <message>
        <source>This happened while writing the backup RAM.</source>
        <translation>发生在写入备份 RAM 时。</translation>
    </message>
    <message>
        <source>This happened while reading back what was written.</source>
        <translation>发生在回读已写入的内容时。</translation>
    </message>
    <message>
        <source>This happened after writing.</source>
        <translation>发生在写入之后。</translation>
    </message>
    <message>
        <source>The image was not written: %1 (to write it anyway, use --force).</source>
        <translation>镜像未写入：%1（如仍要写入，请使用 --force）。</translation>
    </message>
    <message>
        <source>The image has %1 bytes; all four banks take %2.</source>
        <translation>镜像有 %1 字节；全部四个存储区需要 %2 字节。</translation>
    </message>
    <message>
        <source>The image has %1 bytes; a bank takes %2.</source>
        <translation>镜像有 %1 字节；一个存储区需要 %2 字节。</translation>
    </message>
    <message>
        <source>The reader did not answer its device query.</source>
        <translation>读卡器没有回应设备信息查询。</translation>
    </message>
    <message>
        <source>The reader stopped answering.</source>
        <translation>读卡器停止了响应。</translation>
    </message>
    <message>
        <source>The reader kept sending when it should have stopped.</source>
        <translation>读卡器在应当停止时仍在发送数据。</translation>
    </message>
    <message>
        <source>This card is not a Tennokoe Bank: where its backup RAM would be (0x80000), it shows data without being unlocked (the ROM of a game card, or RAM of another kind). Nothing was written there.</source>
        <translation>这张卡不是Tennokoe Bank（天之声）卡带：在其备份 RAM 应在的位置（0x80000），未解锁就能看到数据（游戏卡的 ROM，或其他类型的 RAM）。没有向那里写入任何内容。</translation>
    </message>
    <message>
        <source>This card is not a Tennokoe Bank, or its backup RAM is blank: the area at 0x80000 reads 0xFF and did not open with the unlock sequence, sent either way. Check that the card sits well in the reader.</source>
        <translation>这张卡不是Tennokoe Bank（天之声）卡带，或其备份 RAM 是空的：0x80000 处的区域读出 0xFF，且无论以哪种位序发送解锁序列都未打开。请检查卡带是否在读卡器中插好。</translation>
    </message>
    <message>
        <source>Another copy into %1 is running.</source>
        <translation>另一个向 %1 的复制正在进行。</translation>
    </message>
    <message>
        <source>The file could not be created: %1</source>
        <translation>无法创建文件：%1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>The file could not be put in place: %1</source>
        <translation>无法将文件放到位：%1</translation>
    </message>
    <message>
        <source>Cannot create the backup folder %1: %2. Nothing was written to the card.</source>
        <translation>无法创建备份文件夹 %1：%2。没有向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>Cannot write the backup %1: %2. Nothing was written to the card.</source>
        <translation>无法写入备份 %1：%2。没有向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>Cannot find a free name for the backup in %1. Nothing was written to the card.</source>
        <translation>在 %1 中找不到可用的备份文件名。没有向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>The backup RAM as it was before is in %1 (put it back with: zorvi-dump bram write %1).</source>
        <translation>写入前的备份 RAM 保存在 %1（恢复方法：zorvi-dump bram write %1）。</translation>
    </message>
    <message>
        <source>The write was cancelled before it was complete.</source>
        <translation>写入在完成之前被取消了。</translation>
    </message>
    <message>
        <source>The byte at %1 did not take after %2 writes.</source>
        <translation>%1 处的字节在写入 %2 次后仍未生效。</translation>
    </message>
    <message>
        <source>What was written did not read back as the image.</source>
        <translation>回读已写入的内容时与镜像不一致。</translation>
    </message>
    <message>
        <source>The reader stopped answering, so the card could not be locked again; it locks itself when it loses power: take it out of the reader.</source>
        <translation>读卡器停止了响应，因此无法重新锁定卡带；卡带断电后会自行锁定：请将它从读卡器中取出。</translation>
    </message>
    <message>
        <source>The lock sequence was sent, but the reader did not answer the read that checks it; take the card out of the reader to be sure it is locked.</source>
        <translation>已发送锁定序列，但读卡器没有回应用于确认的读取；为确保已锁定，请将卡带从读卡器中取出。</translation>
    </message>
    <message>
        <source>The card did not lock again: its backup RAM still shows. It locks itself when it loses power: take it out of the reader.</source>
        <translation>卡带没有重新锁定：其备份 RAM 仍然可见。卡带断电后会自行锁定：请将它从读卡器中取出。</translation>
    </message>
    <message>
        <source>The card does not read as chosen; nothing was read.</source>
        <translation>卡带读出的结果与所选设置不符；没有读取任何内容。</translation>
    </message>
    <message>
        <source>The reader stopped answering, or was unplugged.</source>
        <translation>读卡器停止响应，或已被拔出。</translation>
    </message>
    <message>
        <source>The command could not be sent: the reader was unplugged, or its cable is loose.</source>
        <translation>无法发送命令：读卡器已被拔出，或数据线松动。</translation>
    </message>
    <message>
        <source>The reader could not be opened.</source>
        <translation>无法打开读卡器。</translation>
    </message>
    <message>
        <source>Plug the reader in (and check that you may use it: the udev rule or the dialout group), then try again.</source>
        <translation>请连接读卡器（并确认您有使用权限：udev 规则或 dialout 组），然后重试。</translation>
    </message>
    <message>
        <source>Check the reader&apos;s cable, unplug the reader and plug it in again, then try again.</source>
        <translation>请检查读卡器的数据线，拔下读卡器后重新插上，然后重试。</translation>
    </message>
    <message>
        <source>Insert a card, pushed fully into the slot, and try again.</source>
        <translation>请将卡带完全插入卡槽，然后重试。</translation>
    </message>
    <message>
        <source>Clean the card&apos;s contacts and read again.</source>
        <translation>请清洁卡带的触点，然后重新读取。</translation>
    </message>
    <message>
        <source>Free some space on the disk or choose another folder, then read again.</source>
        <translation>请释放磁盘空间或选择其他文件夹，然后重新读取。</translation>
    </message>
    <message>
        <source>Set ROM SIZE and SYS TYPE back to automatic, or confirm the choice, and read again.</source>
        <translation>请将 ROM SIZE 和 SYS TYPE 改回自动，或确认所选项，然后重新读取。</translation>
    </message>
    <message>
        <source>Nothing was finished; read again when you are ready.</source>
        <translation>没有完成任何操作；准备好后请重新读取。</translation>
    </message>
    <message>
        <source>Read again; if it fails the same way, unplug the reader and plug it in again.</source>
        <translation>请重新读取；如果仍以同样方式失败，请拔下读卡器后重新插上。</translation>
    </message>
    <message>
        <source>The reader did not answer.</source>
        <translation>读卡器没有回应。</translation>
    </message>
    <message>
        <source>The card could not be locked again (the reader&apos;s answers came garbled); it locks itself when it loses power: take it out of the reader.</source>
        <translation>无法重新锁定卡带（读卡器的回应是乱的）；卡带断电后会自行锁定：请将它从读卡器中取出。</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB bank %1 (image bytes %2-%3) holds nothing but %4: unused space in some games looks like this, and so does a dead bank of the card or reader</source>
        <translation>镜像的 8 KB 存储体 %1（镜像字节 %2-%3）全是 %4：有些游戏的未用空间是这样，但卡带或读卡器的坏存储体看起来也是这样</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB banks %1 (image bytes %2-%3) hold nothing but %4: unused space in some games looks like this, and so does a dead bank of the card or reader</source>
        <translation>镜像的 8 KB 存储体 %1（镜像字节 %2-%3）全是 %4：有些游戏的未用空间是这样，但卡带或读卡器的坏存储体看起来也是这样</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB bank %1 (image bytes %2-%3) repeats one 1 KB block throughout: a dead address line of the card or reader reads like this</source>
        <translation>镜像的 8 KB 存储体 %1（镜像字节 %2-%3）从头到尾重复同一个 1 KB 块：卡带或读卡器的地址线损坏时会读成这样</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB banks %1 (image bytes %2-%3) repeat one 1 KB block throughout: a dead address line of the card or reader reads like this</source>
        <translation>镜像的 8 KB 存储体 %1（镜像字节 %2-%3）从头到尾重复同一个 1 KB 块：卡带或读卡器的地址线损坏时会读成这样</translation>
    </message>
    <message>
        <source>the image reads as %1, but its bytes from %2 repeat those from %3 as a %4 card&apos;s mirror would</source>
        <translation>镜像按 %1 读取，但从 %2 开始的字节重复了从 %3 开始的字节，就像 %4 卡带的镜像区一样</translation>
    </message>
    <message>
        <source>the image reads as %1, but every %2 bank from %3 on is the same: the card switches no banks</source>
        <translation>镜像按 %1 读取，但从 %3 起每个 %2 存储体都相同：这张卡带不切换存储体</translation>
    </message>
    <message>
        <source>data bit %1 is %2 in every byte of the image: game code uses every bit, and a data line of the card or reader stuck at that level reads like this</source>
        <translation>镜像每个字节的数据位 %1 都是 %2：游戏代码会用到每一位，卡带或读卡器的数据线卡在该电平时会读成这样</translation>
    </message>
    <message>
        <source>The dump is incomplete; what was read is in %1</source>
        <translation>转储不完整；已读取的部分保存在 %1</translation>
    </message>
    <message>
        <source>TurboGrafx-16 (US)</source>
        <translation>TurboGrafx-16（美版）</translation>
    </message>
    <message>
        <source>PC Engine</source>
        <translation>PC Engine</translation>
    </message>
    <message>
        <source>%1 KiB/s  %2:%3 left</source>
        <translation>%1 KiB/s  剩余 %2:%3</translation>
    </message>
    <message>
        <source>%1%2 card</source>
        <translation>%1%2 卡带</translation>
    </message>
    <message>
        <source>as a %1 card</source>
        <translation>作为 %1 卡带</translation>
    </message>
    <message>
        <source>The copy is incomplete; what was read is in %1</source>
        <translation>复制不完整；已读取的部分保存在 %1</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>无法创建 %1：%2</translation>
    </message>
    <message>
        <source>another dump is writing %1 (its part file %2 is in use); wait for it to end, or choose another file</source>
        <translation>另一个转储正在写入 %1（其 part 文件 %2 正在使用中）；请等待它结束，或选择其他文件</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>cannot create a file in %1: %2</source>
        <translation>无法在 %1 中创建文件：%2</translation>
    </message>
    <message>
        <source>%1 was written by another program while this dump ran</source>
        <translation>本次转储运行期间，另一个程序写入了 %1</translation>
    </message>
    <message>
        <source>%1 already exists</source>
        <translation>%1 已存在</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2: %3</source>
        <translation>无法将 %1 重命名为 %2：%3</translation>
    </message>
    <message>
        <source>your disk quota is used up: no bytes free on %1; make room there and try again</source>
        <translation>磁盘配额已用完：%1 上没有可用空间；请在那里腾出空间后重试</translation>
    </message>
    <message>
        <source>the disk is full: no bytes free on %1; make room there and try again</source>
        <translation>磁盘已满：%1 上没有可用空间；请在那里腾出空间后重试</translation>
    </message>
    <message>
        <source>your disk quota is used up: %1 bytes free on %2; make room there and try again</source>
        <translation>磁盘配额已用完：%2 上剩余 %1 字节；请在那里腾出空间后重试</translation>
    </message>
    <message>
        <source>the disk is full: %1 bytes free on %2; make room there and try again</source>
        <translation>磁盘已满：%2 上剩余 %1 字节；请在那里腾出空间后重试</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>The shelf %1 was made by a newer version of this program; it was left as it is. Use that version, or move the file away to start a new shelf.</source>
        <translation>藏品架 %1 由本程序的较新版本创建，已保持原样。请使用该版本，或移走该文件以新建藏品架。</translation>
    </message>
    <message>
        <source>The shelf %1 could not be opened: %2</source>
        <translation>无法打开藏品架 %1：%2</translation>
    </message>
    <message>
        <source>The shelf %1 was damaged or could not be read (%2); it was kept as %3 and a new shelf was started.</source>
        <translation>藏品架 %1 已损坏或无法读取（%2）；已保留为 %3，并新建了藏品架。</translation>
    </message>
    <message>
        <source>The dump was not recorded on the shelf %1: %2</source>
        <translation>转储未记录到藏品架 %1：%2</translation>
    </message>
    <message>
        <source>The shelf holds no dump numbered %1; zorvi-dump shelf lists the numbers.</source>
        <translation>藏品架上没有编号为 %1 的转储；zorvi-dump shelf 会列出编号。</translation>
    </message>
    <message>
        <source>The dump was not recorded on the shelf: %1</source>
        <translation>转储未记录到藏品架：%1</translation>
    </message>
    <message>
        <source>Plug the reader in again, wait a moment, then read again.</source>
        <translation>请重新插上读卡器，稍等片刻，然后再次读取。</translation>
    </message>
    <message>
        <source>Choose a folder you may write to (your home folder, say), or ask for write access to this one, then read again.</source>
        <translation>请选择一个您可以写入的文件夹（例如您的主文件夹），或申请此文件夹的写入权限，然后再次读取。</translation>
    </message>
    <message>
        <source>Check the folder&apos;s name, or create the folder, then read again.</source>
        <translation>请检查文件夹名称，或创建该文件夹，然后再次读取。</translation>
    </message>
    <message>
        <source>This disk is read-only: choose a folder on another disk, then read again.</source>
        <translation>此磁盘为只读：请选择另一个磁盘上的文件夹，然后再次读取。</translation>
    </message>
    <message>
        <source>Check the disk (it may be failing or unplugged), or choose another folder, then read again.</source>
        <translation>请检查磁盘（它可能已损坏或已断开），或选择另一个文件夹，然后再次读取。</translation>
    </message>
    <message>
        <source>Matches %1 by size and CRC-32 alone (the list gives no SHA-1 or MD5 to prove it) — %2</source>
        <translation>仅凭大小和 CRC-32 与 %1 相符（列表未提供可作证明的 SHA-1 或 MD5）— %2</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>核对通过</translation>
    </message>
    <message>
        <source>Matched by CRC-32 alone</source>
        <translation>仅 CRC-32 相符</translation>
    </message>
    <message>
        <source>Differs from the game list</source>
        <translation>与游戏列表不符</translation>
    </message>
    <message>
        <source>Suspect dump</source>
        <translation>可疑的转储</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>The dump is the game&apos;s known image, byte for byte.</source>
        <translation>转储与该游戏的已知镜像逐字节一致。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte; both readings agreed. Keep the report&apos;s checksums to compare with another dump.</source>
        <translation>大小和 CRC-32 与列表中的卡相同，但列表没有可证明每个字节的 SHA-1 或 MD5；两次读取结果一致。请保留报告中的校验和，以便与另一次转储比较。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte. Keep the report&apos;s checksums to compare with another dump.</source>
        <translation>大小和 CRC-32 与列表中的卡相同，但列表没有可证明每个字节的 SHA-1 或 MD5。请保留报告中的校验和，以便与另一次转储比较。</translation>
    </message>
    <message>
        <source>Same size and CRC-32 as the listed image, but another %1. Clean the card&apos;s contacts and read again; if it stays, this may be a revision the lists don&apos;t hold.</source>
        <translation>大小和 CRC-32 与列表中的镜像相同，但 %1 不同。请清洁卡带触点后重新读取；如果仍然如此，这可能是列表未收录的版本。</translation>
    </message>
    <message>
        <source>The file is complete, but the warnings say it is likely not the card&apos;s true image: a fault that reads the same every time, which reading twice cannot catch, or a size the card does not have. Clean the card&apos;s contacts, reseat it and dump it again (at the size a warning names); if a warning stays, try another reader.</source>
        <translation>文件已完整，但警告表明它很可能不是这张卡的真实镜像：每次读取都相同的故障（读两次也发现不了），或卡并不具有的大小。请清洁卡带触点，重新插好后再转储一次（按警告给出的大小）；如果警告仍在，请换一台读卡器。</translation>
    </message>
    <message>
        <source>Not in the game lists; both readings agreed; the report has the checksums.</source>
        <translation>不在游戏列表中；两次读取结果一致；校验和见报告。</translation>
    </message>
    <message>
        <source>Not in the game lists; the report has the checksums.</source>
        <translation>不在游戏列表中；校验和见报告。</translation>
    </message>
    <message>
        <source>the size %1 may be wrong too: a stuck data line spoils the bytes that tell the size of cards with RAM, registers or banks above their ROM, and those cards then read as %1; if the game is not a %1 card, dump it again with its size chosen by hand (%2)</source>
        <translation>大小 %1 也可能有误：卡死的数据线会破坏那些在 ROM 之上有 RAM、寄存器或存储体的卡用来表明大小的字节，这些卡随后会被读成 %1；如果游戏不是 %1 的卡，请手动选择大小后再转储一次（%2）</translation>
    </message>
    <message>
        <source>%1:%2: a quoted text is not closed on its line; the file was not loaded</source>
        <translation>%1:%2: 引号内的文本在该行没有结束；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: a &quot;(&quot; opened here is never closed; the file was not loaded</source>
        <translation>%1:%2: 此处打开的 &quot;(&quot; 从未关闭；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: a &quot;)&quot; closes nothing; the file was not loaded</source>
        <translation>%1:%2: &quot;)&quot; 没有对应的开括号；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: blocks nest too deep; the file was not loaded</source>
        <translation>%1:%2: 块嵌套过深；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no value; the file was not loaded</source>
        <translation>%1:%2: &quot;%3&quot; 没有值；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found the text &quot;%3&quot;; the file was not loaded</source>
        <translation>%1:%2: 此处应为名称，却是文本 &quot;%3&quot;；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found &quot;(&quot;; the file was not loaded</source>
        <translation>%1:%2: 此处应为名称，却是 &quot;(&quot;；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found &quot;%3&quot;; the file was not loaded</source>
        <translation>%1:%2: 此处应为名称，却是 &quot;%3&quot;；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad %4 &quot;%5&quot; (%6 hex digits expected); entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; 的 %4 &quot;%5&quot; 无效（应为 %6 位十六进制数）；已跳过该条目</translation>
    </message>
    <message>
        <source>%1:%2: more than %3 ROM entries, more than any game list holds; the rest of the file was not read</source>
        <translation>%1:%2: ROM 条目超过 %3 个，多于任何游戏列表；文件其余部分未读取</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no size; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; 没有大小；已跳过该条目</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no crc; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; 没有 CRC；已跳过该条目</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad size &quot;%4&quot;; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; 的大小 &quot;%4&quot; 无效；已跳过该条目</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad crc &quot;%4&quot;; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; 的 CRC &quot;%4&quot; 无效；已跳过该条目</translation>
    </message>
    <message>
        <source>%1:%2: a CRC-32 without a name; line skipped</source>
        <translation>%1:%2: 没有名称的 CRC-32；已跳过该行</translation>
    </message>
    <message>
        <source>%1:%2: not well-formed XML (%3); the file was not loaded</source>
        <translation>%1:%2: 不是格式正确的 XML（%3）；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: not a well-formed MAME software list (%3); the file was not loaded</source>
        <translation>%1:%2: 不是格式正确的 MAME 软件列表（%3）；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: the element &lt;%3&gt; has more than %4 attributes, more than any game list&apos;s element; the file was not loaded</source>
        <translation>%1:%2: 元素 &lt;%3&gt; 的属性超过 %4 个，多于任何游戏列表的元素；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: no XML element in the file; the file was not loaded</source>
        <translation>%1:%2: 文件中没有 XML 元素；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 is no text (%4 such bytes in the file): the file is damaged or is no game list; get a fresh copy of it; the file was not loaded</source>
        <translation>%1:%2: 字节 %3 不是文本（文件中共有 %4 个这样的字节）：文件已损坏或不是游戏列表；请重新获取一份；文件未载入</translation>
    </message>
    <message>
        <source>%1: %2 bytes of XML, more than any game list holds (%3 MB at most); the file was not loaded</source>
        <translation>%1: %2 字节的 XML，大于任何游戏列表（最多 %3 MB）；文件未载入</translation>
    </message>
    <message>
        <source>%1:%2: the root element is &lt;%3&gt;, neither a Logiqx &lt;datafile&gt; nor a MAME &lt;softwarelist&gt;: not a game list; the file was not loaded</source>
        <translation>%1:%2: 根元素是 &lt;%3&gt;，既不是 Logiqx 的 &lt;datafile&gt; 也不是 MAME 的 &lt;softwarelist&gt;：不是游戏列表；文件未载入</translation>
    </message>
    <message>
        <source>built-in list %1: cannot be read</source>
        <translation>内置列表 %1：无法读取</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1：文件不存在</translation>
    </message>
    <message>
        <source>%1: not a file</source>
        <translation>%1：不是文件</translation>
    </message>
    <message>
        <source>%1: %2 bytes, too large for a game list; not loaded</source>
        <translation>%1：%2 字节，作为游戏列表太大；未载入</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1：无法读取（%2）</translation>
    </message>
    <message>
        <source>built-in list %1</source>
        <translation>内置列表 %1</translation>
    </message>
    <message>
        <source>... and %1 more problems in %2</source>
        <translation>……%2 中还有 %1 个问题</translation>
    </message>
    <message>
        <source>%1: holds no ROM entries</source>
        <translation>%1：不含 ROM 条目</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>无法读取（%1）</translation>
    </message>
    <message>
        <source>read error after %1 bytes (%2)</source>
        <translation>读取 %1 字节后出现读取错误（%2）</translation>
    </message>
    <message>
        <source>ended after %1 bytes while %2 were expected (did it change while being read?)</source>
        <translation>应有 %2 字节，却在 %1 字节处结束（读取时文件是否被修改？）</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>是空的</translation>
    </message>
    <message>
        <source>is no HuCard image: it has %1 bytes, more than the largest HuCard (%2, %3 bytes) even with a copier header; nothing was read</source>
        <translation>不是 HuCard 镜像：它有 %1 字节，即使算上拷贝机文件头，也大于最大的 HuCard（%2，%3 字节）；未读取任何内容</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>the image has %1 bytes; a bank has %2</source>
        <translation>镜像有 %1 字节；一个库有 %2 字节</translation>
    </message>
    <message>
        <source>the list of saves ends at %1, before the header&apos;s next free byte (%2)</source>
        <translation>存档列表在 %1 结束，早于文件头的下一个空闲字节（%2）</translation>
    </message>
    <message>
        <source>the header gives the end of the RAM as %1, not %2</source>
        <translation>文件头给出的 RAM 结尾是 %1，而不是 %2</translation>
    </message>
    <message>
        <source>the header&apos;s pointer to the next free byte (%1) lies outside the bank</source>
        <translation>文件头指向下一个空闲字节的指针（%1）位于库之外</translation>
    </message>
    <message>
        <source>the save at %1 runs past the used area (%2)</source>
        <translation>%1 处的存档超出了已用区域（%2）</translation>
    </message>
    <message>
        <source>the save at %1 gives its size as %2, less than its own 16-byte head</source>
        <translation>%1 处的存档给出的大小为 %2，小于其自身 16 字节的头部</translation>
    </message>
    <message>
        <source>the save at %1 (%2 bytes) runs past the used area (%3)</source>
        <translation>%1 处的存档（%2 字节）超出了已用区域（%3）</translation>
    </message>
    <message>
        <source>the checksum of the save &quot;%1&quot; at %2 does not hold</source>
        <translation>%2 处存档“%1”的校验和不符</translation>
    </message>
    <message>
        <source>the file has %1 bytes; an image of all four banks has %2</source>
        <translation>文件有 %1 字节；四个库的完整镜像有 %2 字节</translation>
    </message>
    <message>
        <source>the file has %1 bytes; a bank image has %2</source>
        <translation>文件有 %1 字节；一个库的镜像有 %2 字节</translation>
    </message>
    <message>
        <source>the image has no backup-RAM header (&quot;HUBM&quot;)</source>
        <translation>镜像没有备份 RAM 文件头（&quot;HUBM&quot;）</translation>
    </message>
    <message>
        <source>bank %1 of the image: %2</source>
        <translation>镜像的第 %1 库：%2</translation>
    </message>
    <message>
        <source>the image: %1</source>
        <translation>镜像：%1</translation>
    </message>
    <message>
        <source>The card&apos;s first 8 KB read as one constant byte (%1), but the rest of it holds data: its first bank does not answer. Clean the contacts and reseat the card; if it stays so, the card is damaged.</source>
        <translation>卡带的前 8 KB 读出的是同一个固定字节（%1），但其余部分有数据：它的第一个库没有应答。请清洁触点并重新插好卡带；如果仍然如此，说明卡带已损坏。</translation>
    </message>
    <message>
        <source>Reading %1 bytes from the card into the folder %2: the file is named after the card once it is read.</source>
        <translation>正在从卡带读取 %1 字节到文件夹 %2：读取完成后，文件将以卡带命名。</translation>
    </message>
    <message>
        <source>This card is a Tennokoe Bank: its backup RAM holds %1 save(s) in four banks. zorvi-dump bram list lists them.</source>
        <translation>这张卡是 Tennokoe Bank（天之声）：其备份 RAM 的四个库中有 %1 个存档。zorvi-dump bram list 可列出它们。</translation>
    </message>
    <message>
        <source>What the failed dump read, %1 (%2 bytes), takes up part of the full disk: deleting it frees that space. Free some more space or choose another folder, then read again.</source>
        <translation>失败的转储已读取的内容 %1（%2 字节）占用了已满磁盘的一部分：删除它即可释放这些空间。请再释放一些空间或选择其他文件夹，然后重新读取。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte; both readings agreed. No report was written: note the checksums shown here to compare with another dump.</source>
        <translation>其大小和 CRC-32 与列表中的卡带相同，但列表没有提供可证明每个字节的 SHA-1 或 MD5；两次读取一致。未写入报告：请记下此处显示的校验和，以便与其他转储比较。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte. No report was written: note the checksums shown here to compare with another dump.</source>
        <translation>其大小和 CRC-32 与列表中的卡带相同，但列表没有提供可证明每个字节的 SHA-1 或 MD5。未写入报告：请记下此处显示的校验和，以便与其他转储比较。</translation>
    </message>
    <message>
        <source>Not in the game lists; both readings agreed. No report was written: note the checksums shown here.</source>
        <translation>不在游戏列表中；两次读取一致。未写入报告：请记下此处显示的校验和。</translation>
    </message>
    <message>
        <source>Not in the game lists. No report was written: note the checksums shown here.</source>
        <translation>不在游戏列表中。未写入报告：请记下此处显示的校验和。</translation>
    </message>
    <message>
        <source>is no HuCard image: its image has %1 bytes, a size no HuCard has (%2)</source>
        <translation>不是 HuCard 镜像：其镜像有 %1 字节，没有任何 HuCard 是这个大小（%2）</translation>
    </message>
    <message>
        <source>is no HuCard image: it holds text, not a card&apos;s bytes</source>
        <translation>不是 HuCard 镜像：其内容是文本，而不是卡带的字节</translation>
    </message>
    <message>
        <source>%1 suspect dump(s) left out of the DAT: the image checks point at a fault of the card or reader (zorvi-dump shelf --json gives their warnings); dump those cards again.</source>
        <translation>%1 个可疑的转储未写入 DAT：镜像检查表明卡带或读卡器有故障（zorvi-dump shelf --json 给出其警告）；请重新转储这些卡带。</translation>
    </message>
    <message>
        <source>%1 dump(s) recorded before the shelf kept the image checks left out of the DAT: zorvi-dump shelf add FILE checks a file again.</source>
        <translation>%1 个记录于藏品架保存镜像检查结果之前的转储未写入 DAT：zorvi-dump shelf add FILE 会重新检查文件。</translation>
    </message>
    <message>
        <source>%1 dump(s) matched by CRC-32 alone or differing from their list&apos;s entry left out of the DAT: no list proves their bytes.</source>
        <translation>%1 个仅凭 CRC-32 匹配或与列表条目不一致的转储未写入 DAT：没有列表能证明其字节。</translation>
    </message>
    <message>
        <source>no bank of the image has a backup-RAM header (&quot;HUBM&quot;)</source>
        <translation>镜像中没有任何库带有备份 RAM 文件头（&quot;HUBM&quot;）</translation>
    </message>
    <message>
        <source>No COM port found: is the reader plugged in?</source>
        <translation>未找到 COM 端口：读卡器是否已连接？</translation>
    </message>
    <message>
        <source>There are %1 COM ports (%2): name the reader&apos;s, e.g. com:%3. zorvi-dump list shows them.</source>
        <translation>有 %1 个 COM 端口 (%2)：请指明读卡器所用的端口，例如 com:%3。zorvi-dump list 会列出它们。</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; names no COM port: write it as com:COM5.</source>
        <translation>地址 &quot;%1&quot; 没有指明 COM 端口：请写成 com:COM5。</translation>
    </message>
    <message>
        <source>Windows keeps the name %1 for a device, whatever suffix follows it</source>
        <translation>Windows 将名称 %1 保留给设备使用（无论后面跟什么扩展名）</translation>
    </message>
    <message>
        <source>Windows takes no file name with any of &lt; &gt; : &quot; / \ | ? * or a control character in it</source>
        <translation>Windows 不接受含有 &lt; &gt; : &quot; / \ | ? * 或控制字符的文件名</translation>
    </message>
    <message>
        <source>Windows takes no file name that ends in a dot or a space</source>
        <translation>Windows 不接受以点或空格结尾的文件名</translation>
    </message>
    <message>
        <source>Choose another name for the file, then read again.</source>
        <translation>请为文件另选一个名称，然后再次读取。</translation>
    </message>
    <message>
        <source>The FTDI device went away: is the reader plugged in? (D2XX: %1)</source>
        <translation>FTDI 设备已消失：读卡器是否已连接？(D2XX: %1)</translation>
    </message>
    <message>
        <source>Could not open the FTDI device (D2XX: %1)</source>
        <translation>无法打开 FTDI 设备 (D2XX: %1)</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found; %3 is in use by another program, which hides its serial number. zorvi-dump list shows the readers.</source>
        <translation>在找到的 %2 个设备中没有序列号为 %1 的 FTDI 设备；其中 %3 个正被另一个程序使用，因此看不到其序列号。zorvi-dump list 可列出读卡器。</translation>
    </message>
    <message>
        <source>The FTDI device is busy: another program has it open, or its COM port is in use. Close that program and try again.</source>
        <translation>FTDI 设备正忙：另一个程序已打开它，或者它的 COM 端口正在使用中。请关闭那个程序后重试。</translation>
    </message>
    <message>
        <source>Could not start reading from the FTDI device (Windows error %1)</source>
        <translation>无法开始从 FTDI 设备读取 (Windows 错误 %1)</translation>
    </message>
    <message>
        <source>The reader refused the link settings (D2XX: %1): unplug it and plug it in again.</source>
        <translation>读卡器拒绝了连接设置 (D2XX: %1)：请拔下后重新插入。</translation>
    </message>
    <message>
        <source>FTDI&apos;s D2XX library (ftd2xx.dll) could not be loaded (%1): install FTDI&apos;s driver for the reader, or use its COM port instead (com:COMn, e.g. com:COM3).</source>
        <translation>无法加载 FTDI 的 D2XX 库 (ftd2xx.dll) (%1)：请为读卡器安装 FTDI 的驱动程序，或改用它的 COM 端口 (com:COMn，例如 com:COM3)。</translation>
    </message>
    <message>
        <source>Could not look for FTDI devices (D2XX: %1)</source>
        <translation>无法查找 FTDI 设备 (D2XX: %1)</translation>
    </message>
    <message>
        <source>Plug the reader in (and check that FTDI&apos;s driver is installed and that no other program uses the reader), then try again.</source>
        <translation>请连接读卡器（并确认已安装 FTDI 的驱动程序，且没有其他程序正在使用读卡器），然后重试。</translation>
    </message>
</context>
</TS>
