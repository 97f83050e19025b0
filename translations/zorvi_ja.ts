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
        <source>Bank %1: %2 saves, %3 bytes used, %4 bytes free</source>
        <translation>バンク %1：セーブ %2 件、使用 %3 バイト、空き %4 バイト</translation>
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
        <source>Verified by CRC-32 alone (the list gives no size or SHA-1): %1 — %2</source>
        <translation>CRC-32 のみで照合済み (リストにサイズと SHA-1 がありません): %1 — %2</translation>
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
        <source>Report: %1</source>
        <translation>レポート: %1</translation>
    </message>
    <message>
        <source>The dump is incomplete; what was read is in %1</source>
        <translation>ダンプは不完全です。読み出せた分は %1 にあります</translation>
    </message>
    <message>
        <source>A dump is running. Stop it and close the window?
What was read so far is kept in a .part file.</source>
        <translation>吸い出しの途中です。中止してウィンドウを閉じますか?
それまでに読み出した分は .part ファイルに残ります。</translation>
    </message>
    <message>
        <source>Backup RAM…</source>
        <translation>バックアップRAM…</translation>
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
        <source>&amp;Cart Info</source>
        <translation>カートリッジ情報(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Read ROM</source>
        <translation>ROM 読み出し(&amp;R)</translation>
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
        <source>Already there, identical: %1</source>
        <translation>同じ内容のファイルが既にあります: %1</translation>
    </message>
    <message>
        <source>%1 holds another file; it was left as it is, and the new dump is %2</source>
        <translation>%1 には別のファイルがあるためそのまま残し、新しいダンプは %2 に保存しました</translation>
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
        <source>Verified</source>
        <translation>照合済み</translation>
    </message>
    <message>
        <source>The dump is the game&apos;s known image, byte for byte.</source>
        <translation>ダンプはこのゲームの既知のイメージと 1 バイトも違わず一致しています。</translation>
    </message>
    <message>
        <source>Differs from the game list</source>
        <translation>ゲームリストと不一致</translation>
    </message>
    <message>
        <source>Same size and CRC-32 as the listed image, but another %1. Clean the card&apos;s contacts and read again; if it stays, this may be a revision the lists don&apos;t hold.</source>
        <translation>リストのイメージとサイズも CRC-32 も同じですが、%1 が異なります。カードの端子を清掃してもう一度読み込んでください。それでも変わらなければ、リストにない版かもしれません。</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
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
        <source>  %1 KiB/s  %2:%3 left</source>
        <translation>  %1 KiB/s  残り %2:%3</translation>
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
        <source>%1%2 card</source>
        <translation>%1%2 のカード</translation>
    </message>
    <message>
        <source>as a %1 card</source>
        <translation>%1 のカードとして</translation>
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
</TS>
