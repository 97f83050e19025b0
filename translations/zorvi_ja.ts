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
    <name>BramDialog</name>
    <message>
        <source>Backup RAM</source>
        <translation>バックアップRAM</translation>
    </message>
    <message>
        <source>The battery-backed RAM of a Tennokoe Bank card: four banks of 2 KB, each holding saves.</source>
        <translation>天の声バンクのカードの電池で保たれるRAM：2 KBのバンクが4つあり、それぞれにセーブが入ります。</translation>
    </message>
    <message>
        <source>Bank / save</source>
        <translation>バンク / セーブ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Read again</source>
        <translation>再読み込み</translation>
    </message>
    <message>
        <source>Save bank…</source>
        <translation>バンクを保存…</translation>
    </message>
    <message>
        <source>Save all…</source>
        <translation>すべて保存…</translation>
    </message>
    <message>
        <source>Restore bank…</source>
        <translation>バンクを復元…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Writing and reading back…</source>
        <translation>書き込みと読み戻しの確認中…</translation>
    </message>
    <message>
        <source>Reading the backup RAM…</source>
        <translation>バックアップRAMを読み込み中…</translation>
    </message>
    <message>
        <source>Bank %1: not formatted</source>
        <translation>バンク %1：未フォーマット</translation>
    </message>
    <message>
        <source>(damaged: %1)</source>
        <translation>（破損：%1）</translation>
    </message>
    <message>
        <source>good</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>fails</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>Save bank %1</source>
        <translation>バンク %1 を保存</translation>
    </message>
    <message>
        <source>Save all four banks</source>
        <translation>4つのバンクをすべて保存</translation>
    </message>
    <message>
        <source>Restore bank %1 from</source>
        <translation>バンク %1 の復元に使うファイル</translation>
    </message>
    <message>
        <source>%1 is no bank image: it has %2 bytes, a bank has 2048. Nothing was written.</source>
        <translation>%1 はバンクのイメージではありません：%2 バイトですが、バンクは 2048 バイトです。何も書き込んでいません。</translation>
    </message>
    <message>
        <source>Not a sound backup-RAM image</source>
        <translation>正常なバックアップRAMイメージではありません</translation>
    </message>
    <message>
        <source>%1 is not a sound backup-RAM image:
%2

Write it into bank %3 anyway?</source>
        <translation>%1 は正常なバックアップRAMイメージではありません：
%2

それでもバンク %3 に書き込みますか？</translation>
    </message>
    <message>
        <source>no backup-RAM image (not formatted)</source>
        <translation>バックアップRAMイメージなし（未フォーマット）</translation>
    </message>
    <message>
        <source>no saves</source>
        <translation>セーブなし</translation>
    </message>
    <message>
        <source>Restore bank %1</source>
        <translation>バンク %1 を復元</translation>
    </message>
    <message>
        <source>Bank %1 will be overwritten with %2.

What bank %1 holds now will be lost from the card: %3.

The whole backup RAM is first copied into a backup file.</source>
        <translation>バンク %1 を %2 で上書きします。

バンク %1 に今ある次の内容はカードから消えます：%3。

書き込みの前に、バックアップRAM全体をバックアップファイルにコピーします。</translation>
    </message>
    <message>
        <source>Backing up the backup RAM, then writing bank %1…</source>
        <translation>バックアップRAMをバックアップしてから、バンク %1 に書き込み中…</translation>
    </message>
    <message>
        <source>Bank %1 saved to %2</source>
        <translation>バンク %1 を %2 に保存しました</translation>
    </message>
    <message>
        <source>All four banks saved to %1</source>
        <translation>4つのバンクすべてを %1 に保存しました</translation>
    </message>
    <message>
        <source>Bank %1 restored: %2 bytes differed, written and read back.</source>
        <translation>バンク %1 を復元しました：異なっていた %2 バイトを書き込み、読み戻して確認しました。</translation>
    </message>
    <message>
        <source>The card&apos;s backup RAM is locked again.</source>
        <translation>カードのバックアップRAMは再びロックされました。</translation>
    </message>
    <message>
        <source>Backup of the backup RAM as it was: %1</source>
        <translation>書き込み前のバックアップRAMのバックアップ：%1</translation>
    </message>
    <message>
        <source>Backup RAM images (*.bram *.sav);;All files (*)</source>
        <translation>バックアップRAMイメージ (*.bram *.sav);;すべてのファイル (*)</translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n バイト</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Bank %1: %n save(s), %2 used, %3 free</source>
        <translation>
            <numerusform>バンク %1：セーブ %n 件、使用 %2、空き %3</numerusform>
        </translation>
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
        <source>Read ROM</source>
        <translation>ROM 読み出し</translation>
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
        <source>Device not found!</source>
        <translation>デバイスが見つかりません!</translation>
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
        <source>Not a verified image: reading the card a second time to compare.</source>
        <translation>照合済みのイメージではありません。比較のため、カードをもう一度読み出します。</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>ファイル: %1</translation>
    </message>
    <message>
        <source>CRC-32: %1  SHA-1: %2</source>
        <translation>CRC-32: %1  SHA-1: %2</translation>
    </message>
    <message>
        <source>Report: %1</source>
        <translation>レポート: %1</translation>
    </message>
    <message>
        <source>A dump is running. Stop it and close the window?
What was read so far is kept in a .part file.</source>
        <translation>吸い出しの途中です。中止してウィンドウを閉じますか?
それまでに読み出した分は .part ファイルに残ります。</translation>
    </message>
    <message>
        <source>&amp;Cart Info</source>
        <translation>カートリッジ情報(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Read ROM</source>
        <translation>ROM 読み出し(&amp;R)</translation>
    </message>
    <message>
        <source>Backup RAM…</source>
        <translation>バックアップRAM…</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>dump %1.pce</source>
        <translation>ダンプ %1.pce</translation>
    </message>
    <message>
        <source>Looking at the card...</source>
        <translation>カードを調べています...</translation>
    </message>
    <message>
        <source>Done: %p%</source>
        <translation>完了: %p%</translation>
    </message>
    <message>
        <source>Stopped at %p%</source>
        <translation>%p% で停止</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Already there, identical: nothing new was written.</source>
        <translation>同じ内容のファイルが既にあります。新しくは何も書き込んでいません。</translation>
    </message>
    <message>
        <source>%1 holds another file and was left as it is.</source>
        <translation>%1 には別のファイルがあるため、そのまま残しました。</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>What was read is in %1</source>
        <translation>読み出せた分は %1 にあります</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗しました</translation>
    </message>
    <message>
        <source>Card unstable</source>
        <translation>カードが不安定です</translation>
    </message>
    <message>
        <source>No card</source>
        <translation>カードがありません</translation>
    </message>
    <message>
        <source>size not told</source>
        <translation>サイズ不明</translation>
    </message>
    <message>
        <source>%1, %2 card</source>
        <translation>%1、%2 のカード</translation>
    </message>
    <message>
        <source>A card the title table does not know</source>
        <translation>タイトル表にないカード</translation>
    </message>
    <message>
        <source>Read ROM dumps this card.</source>
        <translation>「ROM 読み出し」でこのカードを吸い出します。</translation>
    </message>
    <message>
        <source>Reading %1 of %2: %p%</source>
        <translation>読み出し %1/%2: %p%</translation>
    </message>
    <message>
        <source>Reading: %p%</source>
        <translation>読み出し中: %p%</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Keep the File</source>
        <translation>ファイルを残す</translation>
    </message>
    <message>
        <source>Dump Running</source>
        <translation>吸い出し中</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>中止して閉じる</translation>
    </message>
    <message>
        <source>Keep Dumping</source>
        <translation>吸い出しを続ける</translation>
    </message>
    <message>
        <source>The card reads as a %1. Dump %2 as chosen?</source>
        <translation>カードは %1 と読めます。選択どおり %2 で吸い出しますか?</translation>
    </message>
    <message>
        <source>Nothing has been read yet.</source>
        <translation>まだ何も読み出していません。</translation>
    </message>
    <message>
        <source>Dump as the Card Reads</source>
        <translation>カードのとおりに吸い出す</translation>
    </message>
    <message>
        <source>Dump as Chosen</source>
        <translation>選択どおりに吸い出す</translation>
    </message>
    <message numerus="yes">
        <source>This card is a Tennokoe Bank: its backup RAM holds %n save(s) in four banks. Backup RAM… lists, saves and restores them.</source>
        <translation>
            <numerusform>このカードは天の声バンクです：バックアップRAMの4つのバンクにセーブが %n 件あります。「バックアップRAM…」で一覧、保存、復元ができます。</numerusform>
        </translation>
    </message>
    <message>
        <source>Tennokoe Bank</source>
        <translation>天の声バンク</translation>
    </message>
    <message numerus="yes">
        <source>backup RAM: %n save(s) in four banks</source>
        <translation>
            <numerusform>バックアップRAM：4つのバンクにセーブ %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Backup RAM… lists, saves and restores its saves; Read ROM dumps its ROM.</source>
        <translation>「バックアップRAM…」でセーブの一覧、保存、復元ができます。「ROM 読み出し」でROMを吸い出します。</translation>
    </message>
    <message>
        <source>Shelf…</source>
        <translation>棚…</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>検証済み</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>棚</translation>
    </message>
    <message>
        <source>Every complete dump is remembered here: %1</source>
        <translation>完了したダンプはすべてここに記録されます：%1</translation>
    </message>
    <message>
        <source>Filter: any word of a row</source>
        <translation>絞り込み：行内の任意の語</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>List</source>
        <translation>リスト</translation>
    </message>
    <message>
        <source>CRC-32</source>
        <translation>CRC-32</translation>
    </message>
    <message>
        <source>Re-read blocks</source>
        <translation>再読み込みブロック</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Dumps</source>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Game list</source>
        <translation>ゲームリスト</translation>
    </message>
    <message>
        <source>Have</source>
        <translation>所有</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>未所有</translation>
    </message>
    <message>
        <source>Have / missing</source>
        <translation>所有 / 未所有</translation>
    </message>
    <message>
        <source>Export DAT…</source>
        <translation>DAT を書き出す…</translation>
    </message>
    <message>
        <source>The DAT was not written to %1: %2</source>
        <translation>DAT を %1 に書き出せませんでした：%2</translation>
    </message>
    <message>
        <source>The shelf&apos;s DAT was written to %1.</source>
        <translation>棚の DAT を %1 に書き出しました。</translation>
    </message>
    <message>
        <source>Export the shelf as a DAT</source>
        <translation>棚を DAT として書き出す</translation>
    </message>
    <message>
        <source>Logiqx DAT (*.dat *.xml)</source>
        <translation>Logiqx DAT (*.dat *.xml)</translation>
    </message>
    <message>
        <source>Dumps on the shelf: %1</source>
        <translation>棚のダンプ：%1</translation>
    </message>
    <message>
        <source>CRC-32 match</source>
        <translation>CRC-32 一致</translation>
    </message>
    <message>
        <source>suspect</source>
        <translation>疑わしい</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>未検査</translation>
    </message>
    <message>
        <source>Recorded before the shelf kept the image checks; add the file to the shelf again to check it.</source>
        <translation>棚がイメージ検査を記録する前に登録されました。検査するには、このファイルをもう一度棚に追加してください。</translation>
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
    <message>
        <source>TG16</source>
        <translation>TG16</translation>
    </message>
    <message>
        <source>AUTO DETECT</source>
        <translation>自動判別</translation>
    </message>
</context>
<context>
    <name>Zorvi</name>
    <message>
        <source>Second reading: not needed (verified)</source>
        <translation>再読み出し: 不要 (照合済み)</translation>
    </message>
    <message>
        <source>Second reading: skipped (--no-verify)</source>
        <translation>再読み出し: 省略 (--no-verify)</translation>
    </message>
    <message>
        <source>Second reading: done, %1 block(s) needed re-reading</source>
        <translation>再読み出し: 完了、%1 ブロックを読み直しました</translation>
    </message>
    <message>
        <source>Already there, identical: %1</source>
        <translation>同じ内容のファイルが既にあります: %1</translation>
    </message>
    <message>
        <source>%1 holds another file; it was left as it is, and the new dump is %2</source>
        <translation>%1 には別のファイルがあるためそのまま残し、新しいダンプは %2 に保存しました</translation>
    </message>
    <message>
        <source>Device firmware version:</source>
        <translation>デバイスのファームウェアバージョン:</translation>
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
        <source>The reset vector (%1) reads as plausible in both bit orders and no region check was found: taken for a PC Engine card. Pick TG16 under SYS TYPE if this is a US TurboGrafx-16 card.</source>
        <translation>リセットベクタ (%1) はどちらのビット順でも妥当に読め、リージョンチェックも見つかりませんでした。PC エンジンのカードとして扱います。北米版 TurboGrafx-16 のカードなら、システムで TG16 を選んでください。</translation>
    </message>
    <message>
        <source>The reset vector (%1) points outside a HuCard&apos;s start-up area in both bit orders: taken for a PC Engine card. Pick TG16 under SYS TYPE if this is a US TurboGrafx-16 card.</source>
        <translation>リセットベクタ (%1) はどちらのビット順でも HuCARD の起動領域の外を指しています。PC エンジンのカードとして扱います。北米版 TurboGrafx-16 のカードなら、システムで TG16 を選んでください。</translation>
    </message>
    <message>
        <source>The card&apos;s first bytes are too uniform to compare its mirrors.</source>
        <translation>カード先頭のデータが単調すぎて、ミラーを比較できません。</translation>
    </message>
    <message>
        <source>No card: the slot reads as one constant byte (%1). Insert a card and try again.</source>
        <translation>カードがありません。スロットから一定の値 (%1) しか読めません。カードを挿してからもう一度試してください。</translation>
    </message>
    <message>
        <source>No card answers: the slot gives different random bytes on every read. Insert a card, or push it fully into the slot.</source>
        <translation>カードが応答しません。スロットから読むたびに異なるでたらめな値が返ります。カードを挿すか、奥までしっかり差し込んでください。</translation>
    </message>
    <message>
        <source>The card reads differently from one read to the next: clean the contacts and reseat the card.</source>
        <translation>読むたびに内容が変わります。端子を清掃し、カードを挿し直してください。</translation>
    </message>
    <message>
        <source>This card has RAM or registers above its ROM; its size is taken from its signature &quot;%1&quot;.</source>
        <translation>このカードは ROM の上位に RAM またはレジスタを持っています。サイズは識別文字列 &quot;%1&quot; から判断しました。</translation>
    </message>
    <message>
        <source>The card&apos;s mirrors don&apos;t tell its size; the title table&apos;s %1 is used.</source>
        <translation>ミラーからはカードのサイズが分かりません。タイトル表のサイズ %1 を使います。</translation>
    </message>
    <message>
        <source>The title table gives %1 for this card, but the card reads as %2: the card&apos;s own size is used.</source>
        <translation>タイトル表ではこのカードは %1 ですが、カードからは %2 と読めます。カード自身のサイズを使います。</translation>
    </message>
    <message>
        <source>Card size: could not be told from the card (an unusual size?); choose the ROM size by hand.</source>
        <translation>カードサイズ: カードから判別できません (特殊なサイズ?)。ROM サイズを手動で選んでください。</translation>
    </message>
    <message>
        <source>Card size: %1</source>
        <translation>カードサイズ: %1</translation>
    </message>
    <message>
        <source>Card size: %1 (256 KB + 128 KB chips)</source>
        <translation>カードサイズ: %1 (256 KB + 128 KB のチップ構成)</translation>
    </message>
    <message>
        <source>Card size: %1 (512 KB + 256 KB chips)</source>
        <translation>カードサイズ: %1 (512 KB + 256 KB のチップ構成)</translation>
    </message>
    <message>
        <source>Card size: %1 (bank-switched)</source>
        <translation>カードサイズ: %1 (バンク切り替え)</translation>
    </message>
    <message>
        <source>System: TurboGrafx-16 (US) card</source>
        <translation>システム: TurboGrafx-16 (北米版) のカード</translation>
    </message>
    <message>
        <source>System: PC Engine card</source>
        <translation>システム: PC エンジンのカード</translation>
    </message>
    <message>
        <source>The card&apos;s size could not be told from the card: choose the ROM size by hand.</source>
        <translation>カードからサイズを判別できませんでした。ROM サイズを手動で選んでください。</translation>
    </message>
    <message>
        <source>Warning: the card reads as %1, but %2 is dumped as chosen.</source>
        <translation>警告: カードは %1 と読めますが、選択どおり %2 を吸い出します。</translation>
    </message>
    <message>
        <source>Warning: the card reads as a %1 card, but it is dumped as a %2 card as chosen.</source>
        <translation>警告: カードは %1 のカードと読めますが、選択どおり %2 のカードとして吸い出します。</translation>
    </message>
    <message>
        <source>Verified: %1 — %2</source>
        <translation>照合済み: %1 — %2</translation>
    </message>
    <message>
        <source>Differs from %1 — %2: same size and CRC-32, other %3</source>
        <translation>%1 — %2 と不一致: サイズと CRC-32 は同じですが、%3 が異なります</translation>
    </message>
    <message>
        <source>Listed by MAME (%1): %2</source>
        <translation>MAME の登録内容 (%1): %2</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>型番 %1</translation>
    </message>
    <message>
        <source>Unknown: no entry of this size and CRC-32 in the game lists (a homebrew, a prototype, an unlisted revision, or a bad dump)</source>
        <translation>不明: このサイズと CRC-32 の項目はゲームリストにありません (自作ソフト、試作品、未登録の版、または不完全なダンプ)</translation>
    </message>
    <message>
        <source>The request did not reach the reader: unplug it and plug it in again.</source>
        <translation>要求がリーダーに届きませんでした。いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>The FTDI device went away: is the reader plugged in? (libftdi: %1)</source>
        <translation>FTDI デバイスが見えなくなりました。リーダーは接続されていますか? (libftdi: %1)</translation>
    </message>
    <message>
        <source>No permission to use the FTDI device: install the udev rule (50-zorvi-reader.rules) or add yourself to the plugdev group, then plug the reader in again (libftdi: %1)</source>
        <translation>FTDI デバイスを使う権限がありません。udev ルール (50-zorvi-reader.rules) を入れるか plugdev グループに参加してから、リーダーを挿し直してください (libftdi: %1)</translation>
    </message>
    <message>
        <source>The FTDI device is busy: another program has it open (libftdi: %1)</source>
        <translation>FTDI デバイスは使用中です。別のプログラムが開いています (libftdi: %1)</translation>
    </message>
    <message>
        <source>Could not open the FTDI device (libftdi: %1)</source>
        <translation>FTDI デバイスを開けませんでした (libftdi: %1)</translation>
    </message>
    <message>
        <source>No FTDI device found: is the reader plugged in?</source>
        <translation>FTDI デバイスが見つかりません。リーダーは接続されていますか?</translation>
    </message>
    <message>
        <source>No FTDI device number %1: only %2 found (numbers start at 0)</source>
        <translation>%1 番の FTDI デバイスはありません。見つかったのは %2 台です (番号は 0 から始まります)</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found; %3 could not be asked for theirs (no permission: install the udev rule or join the plugdev group). zorvi-dump list shows the readers.</source>
        <translation>見つかった %2 台の中に、シリアル番号 %1 の FTDI デバイスはありません。%3 台はシリアル番号を読めませんでした (権限がありません。udev ルールを入れるか plugdev グループに参加してください)。リーダーの一覧は zorvi-dump list で確認できます。</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found. zorvi-dump list shows the readers.</source>
        <translation>見つかった %2 台の中に、シリアル番号 %1 の FTDI デバイスはありません。リーダーの一覧は zorvi-dump list で確認できます。</translation>
    </message>
    <message>
        <source>Could not start libftdi.</source>
        <translation>libftdi を開始できませんでした。</translation>
    </message>
    <message>
        <source>Could not look for FTDI devices (libftdi: %1)</source>
        <translation>FTDI デバイスを検索できませんでした (libftdi: %1)</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open.</source>
        <translation>%1 は使用中です。別のプログラムが開いています。</translation>
    </message>
    <message>
        <source>No such port: %1. Is the reader plugged in?</source>
        <translation>ポート %1 がありません。リーダーは接続されていますか?</translation>
    </message>
    <message>
        <source>Permission denied on %1: add yourself to the dialout group or install the udev rule.</source>
        <translation>%1 へのアクセスが拒否されました。dialout グループに参加するか、udev ルールを入れてください。</translation>
    </message>
    <message>
        <source>no permission: install the udev rule (50-zorvi-reader.rules) or join the plugdev group, then plug the reader in again</source>
        <translation>権限がありません。udev ルール (50-zorvi-reader.rules) を入れるか plugdev グループに参加してから、リーダーを挿し直してください</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>開けません: %1</translation>
    </message>
    <message>
        <source>no permission: add yourself to the dialout group (then log in again) or install the udev rule</source>
        <translation>権限がありません。dialout グループに参加する (その後ログインし直す) か、udev ルールを入れてください</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>%1 を開けませんでした: %2</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 はシリアルポートではありません。</translation>
    </message>
    <message>
        <source>Could not set %1 to 1,000,000 baud 8N1: %2</source>
        <translation>%1 を 1,000,000 ボー 8N1 に設定できませんでした: %2</translation>
    </message>
    <message>
        <source>Could not set up %1: %2</source>
        <translation>%1 を設定できませんでした: %2</translation>
    </message>
    <message>
        <source>The port opened, but the device on it answered with the byte %1 instead of a reader&apos;s reply: check that this is the cartridge reader, or unplug it and plug it in again.</source>
        <translation>ポートは開きましたが、その先のデバイスはリーダーの応答ではなくバイト %1 を返しました。カートリッジリーダーであることを確認するか、いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>No device address given: use %1.</source>
        <translation>デバイスアドレスが指定されていません: %1 のいずれかを使ってください。</translation>
    </message>
    <message>
        <source>Unknown device address &quot;%1&quot;: use %2.</source>
        <translation>不明なデバイスアドレス &quot;%1&quot;: %2 のいずれかを使ってください。</translation>
    </message>
    <message>
        <source>No serial number after &quot;ftdi:serial=&quot;: write it as ftdi:serial=A50285BI (zorvi-dump list shows the serial numbers).</source>
        <translation>&quot;ftdi:serial=&quot; の後にシリアル番号がありません: ftdi:serial=A50285BI のように書いてください (zorvi-dump list でシリアル番号を確認できます)。</translation>
    </message>
    <message>
        <source>Bad FTDI device number in &quot;ftdi:%1&quot;: write ftdi:0 for the first device, ftdi:1 for the second, or ftdi:serial=XXXX.</source>
        <translation>&quot;ftdi:%1&quot; のFTDIデバイス番号が正しくありません: 1台目は ftdi:0、2台目は ftdi:1、または ftdi:serial=XXXX と書いてください。</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; names no serial port: write it as tty:/dev/ttyUSB0.</source>
        <translation>アドレス &quot;%1&quot; にシリアルポートが指定されていません: tty:/dev/ttyUSB0 のように書いてください。</translation>
    </message>
    <message>
        <source>sim: %1</source>
        <translation>sim: %1</translation>
    </message>
    <message>
        <source>Bad device address: %1</source>
        <translation>デバイスアドレスが正しくありません: %1</translation>
    </message>
    <message>
        <source>The reader refused the link settings (libftdi: %1): unplug it and plug it in again.</source>
        <translation>リーダーが通信設定を受け付けませんでした (libftdi: %1)。いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>%1 already exists; it was left as it is.</source>
        <translation>%1 は既に存在するため、そのままにしました。</translation>
    </message>
    <message>
        <source>The dump file could not be created: %1</source>
        <translation>ダンプファイルを作成できませんでした: %1</translation>
    </message>
    <message>
        <source>unstable reading at %1: clean the contacts and reseat the card</source>
        <translation>%1 で読み出しが安定しません。端子を清掃し、カードを挿し直してください</translation>
    </message>
    <message>
        <source>The dump could not be put in place: %1</source>
        <translation>ダンプを所定の名前で保存できませんでした: %1</translation>
    </message>
    <message>
        <source>The report was not written: %1</source>
        <translation>レポートを書き込めませんでした: %1</translation>
    </message>
    <message>
        <source>The reader model&apos;s options are wrong: %1</source>
        <translation>リーダーモデルのオプションが正しくありません: %1</translation>
    </message>
    <message>
        <source>The reader model is unplugged.</source>
        <translation>リーダーモデルは取り外されています。</translation>
    </message>
    <message>
        <source>The reader stopped answering while the card was being looked at: check its cable, unplug it and plug it in again.</source>
        <translation>カードを調べている途中でリーダーが応答しなくなりました。ケーブルを確認し、いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>The dump could not be written: %1</source>
        <translation>ダンプを書き込めませんでした: %1</translation>
    </message>
    <message>
        <source>Cannot read back %1: %2</source>
        <translation>%1 を読み返せません: %2</translation>
    </message>
    <message>
        <source>%1, so the card&apos;s size was misjudged and the dump was stopped: reseat the card and dump it again, or choose its size by hand</source>
        <translation>%1。そのためカードのサイズの判定を誤ったとみて吸い出しを中止しました。カードを挿し直してもう一度吸い出すか、サイズを手動で選んでください</translation>
    </message>
    <message>
        <source>Warning: %1.</source>
        <translation>警告: %1。</translation>
    </message>
    <message>
        <source>%1 does not hold what was dumped: another program changed it after it was written; dump the card again</source>
        <translation>%1 の内容が吸い出したものと一致しません。書き込み後に別のプログラムが変更しました。もう一度吸い出してください</translation>
    </message>
    <message>
        <source>The reader&apos;s answers to its device query kept changing: check the cable, unplug the reader and plug it in again.</source>
        <translation>デバイス情報の問い合わせに対するリーダーの応答が毎回変わります。ケーブルを確認し、リーダーをいったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>The reader stopped answering during the first reading of the card, at %1 of %2: check its cable, unplug it and plug it in again, then dump the card again.</source>
        <translation>カードの 1 回目の読み出し中、%2 のうち %1 の位置でリーダーが応答しなくなりました。ケーブルを確認し、いったん抜いて挿し直してから、もう一度吸い出してください。</translation>
    </message>
    <message>
        <source>The reader stopped answering during the second reading of the card, at %1 of %2: check its cable, unplug it and plug it in again, then dump the card again.</source>
        <translation>カードの 2 回目の読み出し中、%2 のうち %1 の位置でリーダーが応答しなくなりました。ケーブルを確認し、いったん抜いて挿し直してから、もう一度吸い出してください。</translation>
    </message>
    <message>
        <source>Could not start reading from the FTDI device (libusb: %1)</source>
        <translation>FTDI デバイスからの読み出しを開始できませんでした (libusb: %1)</translation>
    </message>
    <message>
        <source>The reader was unplugged: plug it in again and start the dump again.</source>
        <translation>リーダーが取り外されました。挿し直してから、もう一度吸い出しを始めてください。</translation>
    </message>
    <message>
        <source>The data from the reader kept arriving garbled: check the cable (another USB port, no hub) and read again.</source>
        <translation>リーダーからのデータが乱れたまま届き続けました。ケーブルを確認し (別の USB ポートに、ハブを介さずに)、もう一度読み出してください。</translation>
    </message>
    <message>
        <source>The reader was unplugged or kept sending: check its cable, unplug it and plug it in again, then read again.</source>
        <translation>リーダーが抜かれたか、送信をやめませんでした。ケーブルを確認し、リーダーを抜いて挿し直してから、もう一度読み出してください。</translation>
    </message>
    <message>
        <source>The reader stopped answering: check that it is still plugged in, unplug it and plug it in again, then read again.</source>
        <translation>リーダーが応答しなくなりました。接続されたままか確認し、抜いて挿し直してから、もう一度読み出してください。</translation>
    </message>
    <message>
        <source>The reader kept sending: check its cable, unplug it and plug it in again, then read again.</source>
        <translation>リーダーが送信をやめませんでした。ケーブルを確認し、リーダーを抜いて挿し直してから、もう一度読み出してください。</translation>
    </message>
    <message>
        <source>&gt;Bad file size.</source>
        <translation>&gt;ファイルサイズが正しくありません。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>This happened while looking at the card.</source>
        <translation>カードを調べている最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while unlocking the backup RAM.</source>
        <translation>バックアップ RAM のロックを解除している最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while looking at the backup RAM.</source>
        <translation>バックアップ RAM を調べている最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while locking the backup RAM.</source>
        <translation>バックアップ RAM をロックしている最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while reading the backup RAM.</source>
        <translation>バックアップ RAM を読み出している最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while writing the backup RAM.</source>
        <translation>バックアップ RAM に書き込んでいる最中に起きました。</translation>
    </message>
    <message>
        <source>This happened while reading back what was written.</source>
        <translation>書き込んだ内容を読み返している最中に起きました。</translation>
    </message>
    <message>
        <source>This happened after writing.</source>
        <translation>書き込みの後に起きました。</translation>
    </message>
    <message>
        <source>The image was not written: %1 (to write it anyway, use --force).</source>
        <translation>イメージは書き込まれませんでした: %1 (それでも書き込むには --force を使ってください)。</translation>
    </message>
    <message>
        <source>The image has %1 bytes; all four banks take %2.</source>
        <translation>イメージは %1 バイトです。4 つのバンクすべてには %2 バイトが必要です。</translation>
    </message>
    <message>
        <source>The image has %1 bytes; a bank takes %2.</source>
        <translation>イメージは %1 バイトです。1 つのバンクには %2 バイトが必要です。</translation>
    </message>
    <message>
        <source>The reader did not answer its device query.</source>
        <translation>リーダーがデバイス情報の問い合わせに応答しませんでした。</translation>
    </message>
    <message>
        <source>The reader stopped answering.</source>
        <translation>リーダーが応答しなくなりました。</translation>
    </message>
    <message>
        <source>The reader kept sending when it should have stopped.</source>
        <translation>リーダーが止まるべきときに送信を続けました。</translation>
    </message>
    <message>
        <source>This card is not a Tennokoe Bank: where its backup RAM would be (0x80000), it shows data without being unlocked (the ROM of a game card, or RAM of another kind). Nothing was written there.</source>
        <translation>このカードは天の声バンクではありません。バックアップ RAM があるはずの場所 (0x80000) に、ロック解除前からデータが見えます (ゲームカードの ROM か、別の種類の RAM)。そこには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>This card is not a Tennokoe Bank, or its backup RAM is blank: the area at 0x80000 reads 0xFF and did not open with the unlock sequence, sent either way. Check that the card sits well in the reader.</source>
        <translation>このカードは天の声バンクではないか、バックアップ RAM が空です。0x80000 の領域は 0xFF と読め、ロック解除の手順をどちらの向きで送っても開きませんでした。カードがリーダーにしっかり挿さっているか確認してください。</translation>
    </message>
    <message>
        <source>Another copy into %1 is running.</source>
        <translation>%1 への別のコピーが実行中です。</translation>
    </message>
    <message>
        <source>The file could not be created: %1</source>
        <translation>ファイルを作成できませんでした: %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>The file could not be put in place: %1</source>
        <translation>ファイルを所定の場所に置けませんでした: %1</translation>
    </message>
    <message>
        <source>Cannot create the backup folder %1: %2. Nothing was written to the card.</source>
        <translation>バックアップ用フォルダー %1 を作成できません: %2。カードには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>Cannot write the backup %1: %2. Nothing was written to the card.</source>
        <translation>バックアップ %1 を書き込めません: %2。カードには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>Cannot find a free name for the backup in %1. Nothing was written to the card.</source>
        <translation>%1 にバックアップ用の空いている名前が見つかりません。カードには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>The backup RAM as it was before is in %1 (put it back with: zorvi-dump bram write %1).</source>
        <translation>書き込み前のバックアップ RAM は %1 にあります (元に戻すには: zorvi-dump bram write %1)。</translation>
    </message>
    <message>
        <source>The write was cancelled before it was complete.</source>
        <translation>書き込みは完了する前に取り消されました。</translation>
    </message>
    <message>
        <source>The byte at %1 did not take after %2 writes.</source>
        <translation>%1 のバイトは %2 回書き込んでも反映されませんでした。</translation>
    </message>
    <message>
        <source>What was written did not read back as the image.</source>
        <translation>書き込んだ内容を読み返すと、イメージと一致しませんでした。</translation>
    </message>
    <message>
        <source>The reader stopped answering, so the card could not be locked again; it locks itself when it loses power: take it out of the reader.</source>
        <translation>リーダーが応答しなくなったため、カードを再びロックできませんでした。カードは電源が切れると自動でロックされます。リーダーから抜いてください。</translation>
    </message>
    <message>
        <source>The lock sequence was sent, but the reader did not answer the read that checks it; take the card out of the reader to be sure it is locked.</source>
        <translation>ロックの手順は送りましたが、それを確かめる読み出しにリーダーが応答しませんでした。確実にロックするため、カードをリーダーから抜いてください。</translation>
    </message>
    <message>
        <source>The card did not lock again: its backup RAM still shows. It locks itself when it loses power: take it out of the reader.</source>
        <translation>カードが再びロックされませんでした。バックアップ RAM がまだ見えています。カードは電源が切れると自動でロックされます。リーダーから抜いてください。</translation>
    </message>
    <message>
        <source>The card does not read as chosen; nothing was read.</source>
        <translation>カードは選んだ設定どおりに読めません。何も読み出していません。</translation>
    </message>
    <message>
        <source>The reader stopped answering, or was unplugged.</source>
        <translation>リーダーが応答しなくなったか、取り外されました。</translation>
    </message>
    <message>
        <source>The command could not be sent: the reader was unplugged, or its cable is loose.</source>
        <translation>コマンドを送れませんでした。リーダーが取り外されたか、ケーブルが緩んでいます。</translation>
    </message>
    <message>
        <source>The reader could not be opened.</source>
        <translation>リーダーを開けませんでした。</translation>
    </message>
    <message>
        <source>Plug the reader in (and check that you may use it: the udev rule or the dialout group), then try again.</source>
        <translation>リーダーを接続し（使用権限も確認してください：udev ルールまたは dialout グループ）、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Check the reader&apos;s cable, unplug the reader and plug it in again, then try again.</source>
        <translation>リーダーのケーブルを確認し、リーダーを抜き差ししてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Insert a card, pushed fully into the slot, and try again.</source>
        <translation>カードをスロットの奥までしっかり差し込み、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Clean the card&apos;s contacts and read again.</source>
        <translation>カードの端子を清掃して、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Free some space on the disk or choose another folder, then read again.</source>
        <translation>ディスクの空き容量を増やすか別のフォルダを選んでから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Set ROM SIZE and SYS TYPE back to automatic, or confirm the choice, and read again.</source>
        <translation>ROM SIZE と SYS TYPE を自動に戻すか、選択を確認してから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Nothing was finished; read again when you are ready.</source>
        <translation>何も完了していません。準備ができたらもう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Read again; if it fails the same way, unplug the reader and plug it in again.</source>
        <translation>もう一度読み込んでください。同じように失敗する場合は、リーダーを抜き差ししてください。</translation>
    </message>
    <message>
        <source>The reader did not answer.</source>
        <translation>リーダーが応答しませんでした。</translation>
    </message>
    <message>
        <source>The card could not be locked again (the reader&apos;s answers came garbled); it locks itself when it loses power: take it out of the reader.</source>
        <translation>カードを再びロックできませんでした (リーダーの応答が乱れていました)。カードは電源が切れると自動でロックされます。リーダーから抜いてください。</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB bank %1 (image bytes %2-%3) holds nothing but %4: unused space in some games looks like this, and so does a dead bank of the card or reader</source>
        <translation>イメージの 8 KB バンク %1 (イメージの %2-%3 バイト) は %4 だけです。ゲームによっては未使用領域がこうなりますが、カードやリーダーの壊れたバンクも同じように見えます</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB banks %1 (image bytes %2-%3) hold nothing but %4: unused space in some games looks like this, and so does a dead bank of the card or reader</source>
        <translation>イメージの 8 KB バンク %1 (イメージの %2-%3 バイト) は %4 だけです。ゲームによっては未使用領域がこうなりますが、カードやリーダーの壊れたバンクも同じように見えます</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB bank %1 (image bytes %2-%3) repeats one 1 KB block throughout: a dead address line of the card or reader reads like this</source>
        <translation>イメージの 8 KB バンク %1 (イメージの %2-%3 バイト) は全体が同じ 1 KB ブロックの繰り返しです。カードやリーダーのアドレス線が切れているとこう読めます</translation>
    </message>
    <message>
        <source>the image&apos;s 8 KB banks %1 (image bytes %2-%3) repeat one 1 KB block throughout: a dead address line of the card or reader reads like this</source>
        <translation>イメージの 8 KB バンク %1 (イメージの %2-%3 バイト) は全体が同じ 1 KB ブロックの繰り返しです。カードやリーダーのアドレス線が切れているとこう読めます</translation>
    </message>
    <message>
        <source>the image reads as %1, but its bytes from %2 repeat those from %3 as a %4 card&apos;s mirror would</source>
        <translation>イメージは %1 として読まれましたが、%2 からのバイトは %4 のカードのミラーのように %3 からのバイトを繰り返しています</translation>
    </message>
    <message>
        <source>the image reads as %1, but every %2 bank from %3 on is the same: the card switches no banks</source>
        <translation>イメージは %1 として読まれましたが、%3 以降の %2 バンクはすべて同じです。このカードはバンクを切り替えていません</translation>
    </message>
    <message>
        <source>data bit %1 is %2 in every byte of the image: game code uses every bit, and a data line of the card or reader stuck at that level reads like this</source>
        <translation>イメージのすべてのバイトでデータビット %1 が %2 です。ゲームのコードはすべてのビットを使うので、カードやリーダーのデータ線がその値に張り付いているとこう読めます</translation>
    </message>
    <message>
        <source>The dump is incomplete; what was read is in %1</source>
        <translation>ダンプは不完全です。読み出せた分は %1 にあります</translation>
    </message>
    <message>
        <source>TurboGrafx-16 (US)</source>
        <translation>TurboGrafx-16 (北米版)</translation>
    </message>
    <message>
        <source>PC Engine</source>
        <translation>PC エンジン</translation>
    </message>
    <message>
        <source>%1 KiB/s  %2:%3 left</source>
        <translation>%1 KiB/s  残り %2:%3</translation>
    </message>
    <message>
        <source>%1%2 card</source>
        <translation>%1%2 のカード</translation>
    </message>
    <message>
        <source>as a %1 card</source>
        <translation>%1 のカードとして</translation>
    </message>
    <message>
        <source>The copy is incomplete; what was read is in %1</source>
        <translation>コピーは不完全です。読み出せた分は %1 にあります</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 を作成できません: %2</translation>
    </message>
    <message>
        <source>another dump is writing %1 (its part file %2 is in use); wait for it to end, or choose another file</source>
        <translation>別の吸い出しが %1 に書き込んでいます (その part ファイル %2 が使用中です)。終わるまで待つか、別のファイルを選んでください</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 を開けません: %2</translation>
    </message>
    <message>
        <source>cannot create a file in %1: %2</source>
        <translation>%1 にファイルを作成できません: %2</translation>
    </message>
    <message>
        <source>%1 was written by another program while this dump ran</source>
        <translation>この吸い出しの実行中に、別のプログラムが %1 に書き込みました</translation>
    </message>
    <message>
        <source>%1 already exists</source>
        <translation>%1 はすでに存在します</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2: %3</source>
        <translation>%1 の名前を %2 に変更できません: %3</translation>
    </message>
    <message>
        <source>your disk quota is used up: no bytes free on %1; make room there and try again</source>
        <translation>ディスククォータを使い切りました: %1 に空きがありません。空きを作ってからやり直してください</translation>
    </message>
    <message>
        <source>the disk is full: no bytes free on %1; make room there and try again</source>
        <translation>ディスクがいっぱいです: %1 に空きがありません。空きを作ってからやり直してください</translation>
    </message>
    <message>
        <source>your disk quota is used up: %1 bytes free on %2; make room there and try again</source>
        <translation>ディスククォータを使い切りました: %2 の空きは %1 バイトです。空きを作ってからやり直してください</translation>
    </message>
    <message>
        <source>the disk is full: %1 bytes free on %2; make room there and try again</source>
        <translation>ディスクがいっぱいです: %2 の空きは %1 バイトです。空きを作ってからやり直してください</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>The shelf %1 was made by a newer version of this program; it was left as it is. Use that version, or move the file away to start a new shelf.</source>
        <translation>棚 %1 はこのプログラムの新しいバージョンで作られたため、そのままにしました。そのバージョンを使うか、ファイルを移動して新しい棚を始めてください。</translation>
    </message>
    <message>
        <source>The shelf %1 could not be opened: %2</source>
        <translation>棚 %1 を開けませんでした：%2</translation>
    </message>
    <message>
        <source>The shelf %1 was damaged or could not be read (%2); it was kept as %3 and a new shelf was started.</source>
        <translation>棚 %1 は壊れているか読めませんでした（%2）。%3 として保管し、新しい棚を始めました。</translation>
    </message>
    <message>
        <source>The dump was not recorded on the shelf %1: %2</source>
        <translation>ダンプは棚 %1 に記録されませんでした：%2</translation>
    </message>
    <message>
        <source>The shelf holds no dump numbered %1; zorvi-dump shelf lists the numbers.</source>
        <translation>棚に番号 %1 のダンプはありません。番号は zorvi-dump shelf で一覧できます。</translation>
    </message>
    <message>
        <source>The dump was not recorded on the shelf: %1</source>
        <translation>ダンプは棚に記録されませんでした：%1</translation>
    </message>
    <message>
        <source>Plug the reader in again, wait a moment, then read again.</source>
        <translation>リーダーを挿し直し、少し待ってから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Choose a folder you may write to (your home folder, say), or ask for write access to this one, then read again.</source>
        <translation>書き込みできるフォルダー（ホームフォルダーなど）を選ぶか、このフォルダーへの書き込み権限をもらってから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Check the folder&apos;s name, or create the folder, then read again.</source>
        <translation>フォルダー名を確かめるか、フォルダーを作成してから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>This disk is read-only: choose a folder on another disk, then read again.</source>
        <translation>このディスクは読み取り専用です。別のディスクのフォルダーを選んでから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Check the disk (it may be failing or unplugged), or choose another folder, then read again.</source>
        <translation>ディスクを確かめる（故障しているか、外れているかもしれません）か、別のフォルダーを選んでから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Matches %1 by size and CRC-32 alone (the list gives no SHA-1 or MD5 to prove it) — %2</source>
        <translation>サイズと CRC-32 だけで %1 と一致（リストに証明となる SHA-1 や MD5 がありません）— %2</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>照合済み</translation>
    </message>
    <message>
        <source>Matched by CRC-32 alone</source>
        <translation>CRC-32 のみで一致</translation>
    </message>
    <message>
        <source>Differs from the game list</source>
        <translation>ゲームリストと不一致</translation>
    </message>
    <message>
        <source>Suspect dump</source>
        <translation>疑わしいダンプ</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>The dump is the game&apos;s known image, byte for byte.</source>
        <translation>ダンプはこのゲームの既知のイメージと 1 バイトも違わず一致しています。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte; both readings agreed. Keep the report&apos;s checksums to compare with another dump.</source>
        <translation>サイズと CRC-32 はリストのカードと同じですが、リストには全バイトを証明する SHA-1 や MD5 がありません。2 回の読み出しは一致しました。別のダンプと比べられるよう、レポートのチェックサムを保管してください。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte. Keep the report&apos;s checksums to compare with another dump.</source>
        <translation>サイズと CRC-32 はリストのカードと同じですが、リストには全バイトを証明する SHA-1 や MD5 がありません。別のダンプと比べられるよう、レポートのチェックサムを保管してください。</translation>
    </message>
    <message>
        <source>Same size and CRC-32 as the listed image, but another %1. Clean the card&apos;s contacts and read again; if it stays, this may be a revision the lists don&apos;t hold.</source>
        <translation>リストのイメージとサイズも CRC-32 も同じですが、%1 が異なります。カードの端子を清掃してもう一度読み込んでください。それでも変わらなければ、リストにない版かもしれません。</translation>
    </message>
    <message>
        <source>The file is complete, but the warnings say it is likely not the card&apos;s true image: a fault that reads the same every time, which reading twice cannot catch, or a size the card does not have. Clean the card&apos;s contacts, reseat it and dump it again (at the size a warning names); if a warning stays, try another reader.</source>
        <translation>ファイルは完全ですが、警告によるとカードの正しいイメージではない可能性が高いです。毎回同じに読める故障（2 回読んでも見つかりません）か、カードにないサイズです。カードの端子を清掃し、差し直してもう一度ダンプしてください（警告が示すサイズで）。警告が消えなければ、別のリーダーを試してください。</translation>
    </message>
    <message>
        <source>Not in the game lists; both readings agreed; the report has the checksums.</source>
        <translation>ゲームリストにありません。2 回の読み出しは一致しました。チェックサムはレポートにあります。</translation>
    </message>
    <message>
        <source>Not in the game lists; the report has the checksums.</source>
        <translation>ゲームリストにありません。チェックサムはレポートにあります。</translation>
    </message>
    <message>
        <source>the size %1 may be wrong too: a stuck data line spoils the bytes that tell the size of cards with RAM, registers or banks above their ROM, and those cards then read as %1; if the game is not a %1 card, dump it again with its size chosen by hand (%2)</source>
        <translation>サイズ %1 も誤っているかもしれません。固着したデータ線は、ROM の上に RAM・レジスタ・バンクを持つカードのサイズを示すバイトを壊し、そのカードは %1 と読まれます。%1 のカードでなければ、サイズを手動で選んでもう一度ダンプしてください（%2）</translation>
    </message>
    <message>
        <source>%1:%2: a quoted text is not closed on its line; the file was not loaded</source>
        <translation>%1:%2: 引用符で囲まれたテキストがその行で閉じていません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: a &quot;(&quot; opened here is never closed; the file was not loaded</source>
        <translation>%1:%2: ここで開いた &quot;(&quot; が閉じられていません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: a &quot;)&quot; closes nothing; the file was not loaded</source>
        <translation>%1:%2: &quot;)&quot; に対応する開き括弧がありません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: blocks nest too deep; the file was not loaded</source>
        <translation>%1:%2: ブロックの入れ子が深すぎます。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no value; the file was not loaded</source>
        <translation>%1:%2: &quot;%3&quot; に値がありません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found the text &quot;%3&quot;; the file was not loaded</source>
        <translation>%1:%2: 名前があるべき所にテキスト &quot;%3&quot; がありました。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found &quot;(&quot;; the file was not loaded</source>
        <translation>%1:%2: 名前があるべき所に &quot;(&quot; がありました。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: a name was expected, found &quot;%3&quot;; the file was not loaded</source>
        <translation>%1:%2: 名前があるべき所に &quot;%3&quot; がありました。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad %4 &quot;%5&quot; (%6 hex digits expected); entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; の %4 &quot;%5&quot; が正しくありません (16 進 %6 桁のはずです)。このエントリは飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: more than %3 ROM entries, more than any game list holds; the rest of the file was not read</source>
        <translation>%1:%2: ROM エントリが %3 を超えています。どのゲームリストよりも多い数です。ファイルの残りは読みませんでした</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no size; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; にサイズがありません。このエントリは飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has no crc; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; に CRC がありません。このエントリは飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad size &quot;%4&quot;; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; のサイズ &quot;%4&quot; が正しくありません。このエントリは飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: &quot;%3&quot; has a bad crc &quot;%4&quot;; entry skipped</source>
        <translation>%1:%2: &quot;%3&quot; の CRC &quot;%4&quot; が正しくありません。このエントリは飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: a CRC-32 without a name; line skipped</source>
        <translation>%1:%2: 名前のない CRC-32 です。この行は飛ばしました</translation>
    </message>
    <message>
        <source>%1:%2: not well-formed XML (%3); the file was not loaded</source>
        <translation>%1:%2: 整形式の XML ではありません (%3)。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: not a well-formed MAME software list (%3); the file was not loaded</source>
        <translation>%1:%2: 整形式の MAME ソフトウェアリストではありません (%3)。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: the element &lt;%3&gt; has more than %4 attributes, more than any game list&apos;s element; the file was not loaded</source>
        <translation>%1:%2: 要素 &lt;%3&gt; の属性が %4 を超えています。どのゲームリストの要素よりも多い数です。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: no XML element in the file; the file was not loaded</source>
        <translation>%1:%2: ファイルに XML 要素がありません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 is no text (%4 such bytes in the file): the file is damaged or is no game list; get a fresh copy of it; the file was not loaded</source>
        <translation>%1:%2: バイト %3 はテキストではありません (ファイル中に %4 個): ファイルが壊れているか、ゲームリストではありません。新しいコピーを入手してください。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1: %2 bytes of XML, more than any game list holds (%3 MB at most); the file was not loaded</source>
        <translation>%1: %2 バイトの XML です。どのゲームリストよりも大きいサイズです (最大 %3 MB)。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>%1:%2: the root element is &lt;%3&gt;, neither a Logiqx &lt;datafile&gt; nor a MAME &lt;softwarelist&gt;: not a game list; the file was not loaded</source>
        <translation>%1:%2: ルート要素が &lt;%3&gt; です。Logiqx の &lt;datafile&gt; でも MAME の &lt;softwarelist&gt; でもなく、ゲームリストではありません。ファイルは読み込まれませんでした</translation>
    </message>
    <message>
        <source>built-in list %1: cannot be read</source>
        <translation>内蔵リスト %1: 読み込めません</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: ファイルがありません</translation>
    </message>
    <message>
        <source>%1: not a file</source>
        <translation>%1: ファイルではありません</translation>
    </message>
    <message>
        <source>%1: %2 bytes, too large for a game list; not loaded</source>
        <translation>%1: %2 バイトあり、ゲームリストとしては大きすぎます。読み込みませんでした</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: 読み込めません (%2)</translation>
    </message>
    <message>
        <source>built-in list %1</source>
        <translation>内蔵リスト %1</translation>
    </message>
    <message>
        <source>... and %1 more problems in %2</source>
        <translation>... %2 にはほかに %1 件の問題があります</translation>
    </message>
    <message>
        <source>%1: holds no ROM entries</source>
        <translation>%1: ROM エントリがありません</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>読み込めません (%1)</translation>
    </message>
    <message>
        <source>read error after %1 bytes (%2)</source>
        <translation>%1 バイト読んだ後に読み込みエラー (%2)</translation>
    </message>
    <message>
        <source>ended after %1 bytes while %2 were expected (did it change while being read?)</source>
        <translation>%2 バイトのはずが %1 バイトで終わりました (読み込み中に変更されましたか?)</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>空です</translation>
    </message>
    <message>
        <source>is no HuCard image: it has %1 bytes, more than the largest HuCard (%2, %3 bytes) even with a copier header; nothing was read</source>
        <translation>HuCard のイメージではありません: %1 バイトあり、コピー機のヘッダーを含めても最大の HuCard (%2、%3 バイト) より大きいです。何も読みませんでした</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>the image has %1 bytes; a bank has %2</source>
        <translation>イメージは %1 バイトですが、バンクは %2 バイトです</translation>
    </message>
    <message>
        <source>the list of saves ends at %1, before the header&apos;s next free byte (%2)</source>
        <translation>セーブの一覧が %1 で終わっています（ヘッダーの次の空きバイト %2 より前）</translation>
    </message>
    <message>
        <source>the header gives the end of the RAM as %1, not %2</source>
        <translation>ヘッダーの RAM 終端が %2 ではなく %1 になっています</translation>
    </message>
    <message>
        <source>the header&apos;s pointer to the next free byte (%1) lies outside the bank</source>
        <translation>ヘッダーの次の空きバイトへのポインター（%1）がバンクの外を指しています</translation>
    </message>
    <message>
        <source>the save at %1 runs past the used area (%2)</source>
        <translation>%1 のセーブが使用領域（%2）を越えています</translation>
    </message>
    <message>
        <source>the save at %1 gives its size as %2, less than its own 16-byte head</source>
        <translation>%1 のセーブのサイズが %2 で、自身の 16 バイトのヘッダーより小さくなっています</translation>
    </message>
    <message>
        <source>the save at %1 (%2 bytes) runs past the used area (%3)</source>
        <translation>%1 のセーブ（%2 バイト）が使用領域（%3）を越えています</translation>
    </message>
    <message>
        <source>the checksum of the save &quot;%1&quot; at %2 does not hold</source>
        <translation>%2 のセーブ「%1」のチェックサムが合いません</translation>
    </message>
    <message>
        <source>the file has %1 bytes; an image of all four banks has %2</source>
        <translation>ファイルは %1 バイトですが、4 バンク全体のイメージは %2 バイトです</translation>
    </message>
    <message>
        <source>the file has %1 bytes; a bank image has %2</source>
        <translation>ファイルは %1 バイトですが、1 バンクのイメージは %2 バイトです</translation>
    </message>
    <message>
        <source>the image has no backup-RAM header (&quot;HUBM&quot;)</source>
        <translation>イメージにバックアップRAMのヘッダー（&quot;HUBM&quot;）がありません</translation>
    </message>
    <message>
        <source>bank %1 of the image: %2</source>
        <translation>イメージのバンク %1: %2</translation>
    </message>
    <message>
        <source>the image: %1</source>
        <translation>イメージ: %1</translation>
    </message>
    <message>
        <source>The card&apos;s first 8 KB read as one constant byte (%1), but the rest of it holds data: its first bank does not answer. Clean the contacts and reseat the card; if it stays so, the card is damaged.</source>
        <translation>カードの最初の 8 KB が一定のバイト（%1）として読めますが、残りにはデータがあります。最初のバンクが応答していません。端子を清掃してカードを差し直してください。それでも変わらない場合、カードが破損しています。</translation>
    </message>
    <message>
        <source>Reading %1 bytes from the card into the folder %2: the file is named after the card once it is read.</source>
        <translation>カードから %1 バイトをフォルダー %2 に読み込んでいます。ファイル名は読み込み後にカードに合わせて付けられます。</translation>
    </message>
    <message>
        <source>This card is a Tennokoe Bank: its backup RAM holds %1 save(s) in four banks. zorvi-dump bram list lists them.</source>
        <translation>このカードは天の声バンクです。バックアップRAMの 4 つのバンクに %1 件のセーブがあります。zorvi-dump bram list で一覧できます。</translation>
    </message>
    <message>
        <source>What the failed dump read, %1 (%2 bytes), takes up part of the full disk: deleting it frees that space. Free some more space or choose another folder, then read again.</source>
        <translation>失敗したダンプが読み込んだ %1（%2 バイト）が、いっぱいのディスクの一部を占めています。これを削除するとその分の空きができます。さらに空きを作るか別のフォルダーを選んでから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte; both readings agreed. No report was written: note the checksums shown here to compare with another dump.</source>
        <translation>サイズと CRC-32 はリストのカードと一致しますが、リストにはすべてのバイトを確かめる SHA-1 も MD5 もありません。2 回の読み込みは一致しました。レポートは書かれていません。別のダンプと比べるため、ここに表示されたチェックサムを控えてください。</translation>
    </message>
    <message>
        <source>Its size and CRC-32 are the listed card&apos;s, but the list gives no SHA-1 or MD5 to prove every byte. No report was written: note the checksums shown here to compare with another dump.</source>
        <translation>サイズと CRC-32 はリストのカードと一致しますが、リストにはすべてのバイトを確かめる SHA-1 も MD5 もありません。レポートは書かれていません。別のダンプと比べるため、ここに表示されたチェックサムを控えてください。</translation>
    </message>
    <message>
        <source>Not in the game lists; both readings agreed. No report was written: note the checksums shown here.</source>
        <translation>ゲームリストにありません。2 回の読み込みは一致しました。レポートは書かれていません。ここに表示されたチェックサムを控えてください。</translation>
    </message>
    <message>
        <source>Not in the game lists. No report was written: note the checksums shown here.</source>
        <translation>ゲームリストにありません。レポートは書かれていません。ここに表示されたチェックサムを控えてください。</translation>
    </message>
    <message>
        <source>is no HuCard image: its image has %1 bytes, a size no HuCard has (%2)</source>
        <translation>は HuCard のイメージではありません: イメージは %1 バイトで、どの HuCard にもないサイズです (%2)</translation>
    </message>
    <message>
        <source>is no HuCard image: it holds text, not a card&apos;s bytes</source>
        <translation>は HuCard のイメージではありません: カードのバイトではなくテキストです</translation>
    </message>
    <message>
        <source>%1 suspect dump(s) left out of the DAT: the image checks point at a fault of the card or reader (zorvi-dump shelf --json gives their warnings); dump those cards again.</source>
        <translation>疑わしいダンプ %1 件を DAT から除外しました: イメージ検査がカードまたはリーダーの故障を示しています (警告は zorvi-dump shelf --json で確認できます)。それらのカードをもう一度ダンプしてください。</translation>
    </message>
    <message>
        <source>%1 dump(s) recorded before the shelf kept the image checks left out of the DAT: zorvi-dump shelf add FILE checks a file again.</source>
        <translation>棚がイメージ検査を記録する前に登録されたダンプ %1 件を DAT から除外しました: zorvi-dump shelf add FILE でファイルを再検査できます。</translation>
    </message>
    <message>
        <source>%1 dump(s) matched by CRC-32 alone or differing from their list&apos;s entry left out of the DAT: no list proves their bytes.</source>
        <translation>CRC-32 だけで一致した、またはリストの項目と異なるダンプ %1 件を DAT から除外しました: どのリストもそのバイトを証明していません。</translation>
    </message>
    <message>
        <source>no bank of the image has a backup-RAM header (&quot;HUBM&quot;)</source>
        <translation>イメージのどのバンクにもバックアップRAMのヘッダー（&quot;HUBM&quot;）がありません</translation>
    </message>
    <message>
        <source>No COM port found: is the reader plugged in?</source>
        <translation>COM ポートが見つかりません。リーダーは接続されていますか?</translation>
    </message>
    <message>
        <source>There are %1 COM ports (%2): name the reader&apos;s, e.g. com:%3. zorvi-dump list shows them.</source>
        <translation>COM ポートが %1 個あります (%2)。リーダーのポートを com:%3 のように指定してください。一覧は zorvi-dump list で確認できます。</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; names no COM port: write it as com:COM5.</source>
        <translation>アドレス &quot;%1&quot; に COM ポートが指定されていません: com:COM5 のように書いてください。</translation>
    </message>
    <message>
        <source>Windows keeps the name %1 for a device, whatever suffix follows it</source>
        <translation>Windows では %1 という名前はデバイス用に予約されています（拡張子を付けても同じです）</translation>
    </message>
    <message>
        <source>Windows takes no file name with any of &lt; &gt; : &quot; / \ | ? * or a control character in it</source>
        <translation>Windows では &lt; &gt; : &quot; / \ | ? * や制御文字を含むファイル名は使えません</translation>
    </message>
    <message>
        <source>Windows takes no file name that ends in a dot or a space</source>
        <translation>Windows ではドットや空白で終わるファイル名は使えません</translation>
    </message>
    <message>
        <source>Choose another name for the file, then read again.</source>
        <translation>ファイルに別の名前を付けてから、もう一度読み込んでください。</translation>
    </message>
    <message>
        <source>The FTDI device went away: is the reader plugged in? (D2XX: %1)</source>
        <translation>FTDI デバイスが見えなくなりました。リーダーは接続されていますか? (D2XX: %1)</translation>
    </message>
    <message>
        <source>Could not open the FTDI device (D2XX: %1)</source>
        <translation>FTDI デバイスを開けませんでした (D2XX: %1)</translation>
    </message>
    <message>
        <source>No FTDI device with serial number %1 among the %2 found; %3 is in use by another program, which hides its serial number. zorvi-dump list shows the readers.</source>
        <translation>見つかった %2 台の中に、シリアル番号 %1 の FTDI デバイスはありません。%3 台は別のプログラムが使用中のため、シリアル番号が分かりません。リーダーの一覧は zorvi-dump list で確認できます。</translation>
    </message>
    <message>
        <source>The FTDI device is busy: another program has it open, or its COM port is in use. Close that program and try again.</source>
        <translation>FTDI デバイスは使用中です。別のプログラムが開いているか、その COM ポートが使われています。そのプログラムを閉じてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Could not start reading from the FTDI device (Windows error %1)</source>
        <translation>FTDI デバイスからの読み出しを開始できませんでした (Windows エラー %1)</translation>
    </message>
    <message>
        <source>The reader refused the link settings (D2XX: %1): unplug it and plug it in again.</source>
        <translation>リーダーが通信設定を受け付けませんでした (D2XX: %1)。いったん抜いて挿し直してください。</translation>
    </message>
    <message>
        <source>FTDI&apos;s D2XX library (ftd2xx.dll) could not be loaded (%1): install FTDI&apos;s driver for the reader, or use its COM port instead (com:COMn, e.g. com:COM3).</source>
        <translation>FTDI の D2XX ライブラリ (ftd2xx.dll) を読み込めませんでした (%1)。リーダー用に FTDI のドライバーをインストールするか、代わりにその COM ポートを使ってください (com:COMn、例: com:COM3)。</translation>
    </message>
    <message>
        <source>Could not look for FTDI devices (D2XX: %1)</source>
        <translation>FTDI デバイスを検索できませんでした (D2XX: %1)</translation>
    </message>
    <message>
        <source>Plug the reader in (and check that FTDI&apos;s driver is installed and that no other program uses the reader), then try again.</source>
        <translation>リーダーを接続し（FTDI のドライバーがインストールされていること、ほかのプログラムがリーダーを使っていないことも確認してください）、もう一度お試しください。</translation>
    </message>
</context>
</TS>
