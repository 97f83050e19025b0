<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Zorvi Cartridge dumper</source>
        <translation>Zorvi カートリッジダンパー</translation>
    </message>
    <message>
        <source>Zorvi Dumper for %1</source>
        <translation>Zorvi Dumper（%1 版）</translation>
    </message>
    <message>
        <source>Web site: &lt;a href=&quot;https://zorvi-dumper.example.org&quot;&gt;https://zorvi-dumper.example.org&lt;/a&gt;</source>
        <translation>Web サイト: &lt;a href=&quot;https://zorvi-dumper.example.org&quot;&gt;https://zorvi-dumper.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC.
</source>
        <translation>このプログラムとデバイスのセットでできること:
- 手持ちのカートリッジからゲームのバックアップを作り、PC で遊ぶ。
</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>Gui</name>
    <message>
        <source>Zorvi PC Engine Cartridge Dumper </source>
        <translation>Zorvi PC エンジン カートリッジダンパー </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Cart Info</source>
        <translation>カートリッジ情報</translation>
    </message>
    <message>
        <source>Read ROM</source>
        <translation>ROM 読み出し</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Zorvi PC Engine Cartridge Dumper version </source>
        <translation>Zorvi PC エンジン カートリッジダンパー バージョン </translation>
    </message>
    <message>
        <source> started.</source>
        <translation> を起動しました。</translation>
    </message>
    <message>
        <source>Device connected</source>
        <translation>デバイスが接続されています</translation>
    </message>
    <message>
        <source>Device firmware version:</source>
        <translation>デバイスのファームウェアバージョン:</translation>
    </message>
    <message>
        <source>Device not found!</source>
        <translation>デバイスが見つかりません!</translation>
    </message>
    <message>
        <source>The reader could not be opened: check that it is plugged in.</source>
        <translation>リーダーを開けませんでした。接続されているか確認してください。</translation>
    </message>
    <message>
        <source>The port opened, but no reader answered on it: check that this is the cartridge reader and that it is plugged in, or unplug it and plug it in again.</source>
        <translation>ポートは開きましたが、リーダーが応答しません。カートリッジリーダーが正しく接続されているか確認するか、いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>ROM の保存先...</translation>
    </message>
    <message>
        <source>PCE Rom Dumps (*.pce)</source>
        <translation>PCE ROM ダンプ (*.pce)</translation>
    </message>
    <message>
        <source>Reading data from Cartridge to file:</source>
        <translation>カートリッジからファイルへデータを読み出しています:</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既に存在します。
置き換えますか?</translation>
    </message>
    <message>
        <source>--Cartridge information--</source>
        <translation>--カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title name: 
</source>
        <translation>タイトル名: 
</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売年: </translation>
    </message>
    <message>
        <source>Company: </source>
        <translation>メーカー: </translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>サイズ: </translation>
    </message>
    <message>
        <source>Can not detected cartridge info
</source>
        <translation>カートリッジ情報を判別できません
</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--デバイス情報--</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功しました!</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作に失敗しました。</translation>
    </message>
    <message>
        <source>&gt;Canceled.</source>
        <translation>&gt;キャンセルしました。</translation>
    </message>
    <message>
        <source>&gt;Timeout!</source>
        <translation>&gt;タイムアウトしました!</translation>
    </message>
    <message>
        <source>&gt;Error opening file.</source>
        <translation>&gt;ファイルを開けませんでした。</translation>
    </message>
    <message>
        <source>&gt;File write error.</source>
        <translation>&gt;ファイルの書き込みエラーです。</translation>
    </message>
    <message>
        <source>&gt;File read error.</source>
        <translation>&gt;ファイルの読み込みエラーです。</translation>
    </message>
    <message>
        <source>&gt;Error sending data to device.</source>
        <translation>&gt;デバイスへのデータ送信でエラーが発生しました。</translation>
    </message>
    <message>
        <source>&gt;Error opening device.</source>
        <translation>&gt;デバイスを開けませんでした。</translation>
    </message>
    <message>
        <source>&gt;Bad file size.</source>
        <translation>&gt;ファイルサイズが正しくありません。</translation>
    </message>
    <message>
        <source>&gt;Not support eep save.</source>
        <translation>&gt;EEP セーブには対応していません。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>ROM SIZE:</source>
        <translation>ROM サイズ:</translation>
    </message>
    <message>
        <source>SYS TYPE:</source>
        <translation>システム:</translation>
    </message>
    <message>
        <source>PCE</source>
        <translation>PCE</translation>
    </message>
</context>
</TS>
