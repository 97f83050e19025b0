<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Gui</name>
    <message>
        <source>&amp;Cart Info</source>
        <translation>カートリッジ情報(&amp;C)</translation>
    </message>
    <message>
        <source>Device not found!</source>
        <translation>デバイスが見つかりません!</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>Zorvi</name>
    <message>
        <source>&gt;Canceled.</source>
        <translation>&gt;キャンセルしました。</translation>
    </message>
    <message>
        <source>Second reading: done, %1 block(s) needed re-reading</source>
        <translation>二回目の読み出し: 完了、%1 ブロックを読み直しました</translation>
    </message>
</context>
</TS>
