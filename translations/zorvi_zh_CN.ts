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
        <source>Cart Info</source>
        <translation>卡带信息</translation>
    </message>
    <message>
        <source>Read ROM</source>
        <translation>读取 ROM</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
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
        <source>Device firmware version:</source>
        <translation>设备固件版本：</translation>
    </message>
    <message>
        <source>Device not found!</source>
        <translation>未找到设备！</translation>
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
        <source>&gt;Bad file size.</source>
        <translation>&gt;文件大小错误。</translation>
    </message>
    <message>
        <source>&gt;Not support eep save.</source>
        <translation>&gt;不支持 EEP 存档。</translation>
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
</context>
</TS>
