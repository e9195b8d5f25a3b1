<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 后面缺少值</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>--output-dir 需要一个文件夹</source>
        <translation>--output-dir needs a folder</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>未知格式“%1”：可用 mp3、flac、ogg、opus</source>
        <translation>unknown format &quot;%1&quot;: use mp3, flac, ogg or opus</translation>
    </message>
    <message>
        <source>用法：sonvelle-encoder [--format mp3|flac|ogg|opus] [--quality Q] [--output-dir DIR] FILE...
      sonvelle-encoder [--window] [FILE...]
      sonvelle-encoder --help | --version

把声音文件（WAV 及 libsndfile 能读的格式）转换为 MP3、FLAC、Ogg Vorbis 或 Opus。
给出 FILE 时不开窗口：每个文件输出一行，成功的写到标准输出（“a.wav -&gt; a.mp3”），
失败的写到标准错误（“文件名: 原因”）；有任何文件失败时退出状态不为 0。
不给 FILE 或给出 --window 时打开窗口，列出给出的文件。

选项：
  --format F       目标格式：mp3（默认）、flac、ogg（Ogg Vorbis）、opus
  --quality Q      质量，含义随格式而定：
                     mp3   固定码率 kbit/s，8 到 320，默认 192
                           （采样率低于 32000 Hz 时最高 160，低于 16000 Hz 时最高 64）；
                           或 V0 到 V9：可变码率，V0 最好
                     flac  压缩级别 0 到 8，默认 5
                     ogg   质量 0 到 10，默认 5
                     opus  码率 kbit/s，6 到 510，默认 96
  --output-dir DIR 写入文件夹 DIR（不存在时创建）；默认写在每个源文件旁边
  --window         打开窗口，并列出给出的文件
  -h, --help       显示本说明
  --version        显示程序的名称和版本

输出文件名为源文件名换上新扩展名；已有同名文件时不覆盖，改用下一个空闲的编号名称
（a.mp3 -&gt; a1.mp3 ...）。转换先写入目标文件夹中的临时文件，完成后才改名，失败或
中断不会留下半个文件；源文件不会被改动。多个文件按处理器核心数并行转换。

退出状态：0 全部成功；1 有文件失败或被中断；2 命令行有误。
</source>
        <translation>Usage: sonvelle-encoder [--format mp3|flac|ogg|opus] [--quality Q] [--output-dir DIR] FILE...
      sonvelle-encoder [--window] [FILE...]
      sonvelle-encoder --help | --version

Converts sound files (WAV and the formats libsndfile reads) to MP3, FLAC, Ogg Vorbis or Opus.
Given FILEs it opens no window: one line a file, those that succeed on standard output
(&quot;a.wav -&gt; a.mp3&quot;), those that fail on standard error (&quot;file name: reason&quot;); the exit status
is not 0 when any file failed.
Without FILEs, or with --window, it opens its window listing the files given.

Options:
  --format F       target format: mp3 (the default), flac, ogg (Ogg Vorbis), opus
  --quality Q      quality, by format:
                     mp3   constant bit rate in kbit/s, 8 to 320, default 192
                           (at most 160 below 32000 Hz, at most 64 below 16000 Hz);
                           or V0 to V9: variable bit rate, V0 best
                     flac  compression level 0 to 8, default 5
                     ogg   quality 0 to 10, default 5
                     opus  bit rate in kbit/s, 6 to 510, default 96
  --output-dir DIR write into folder DIR (created when missing); by default beside each
                   source file
  --window         open the window, listing the files given
  -h, --help       show this help
  --version        show the program&apos;s name and version

An output file is named as its source with the new extension; an existing file of that name
is not overwritten, the next free numbered name is used instead (a.mp3 -&gt; a1.mp3 ...). A
conversion writes into a temporary file in the target folder and renames it when complete,
so a failure or interruption leaves no half file; the source files are never changed. Several
files are converted in parallel, one for each processor core.

Exit status: 0 all converted; 1 a file failed or the run was interrupted; 2 a wrong command
line.
</translation>
    </message>
</context>
<context>
    <name>EncoderWindow</name>
    <message>
        <source>添加文件或把文件拖到窗口上，然后开始转换。</source>
        <translation>Add files or drop them on the window, then start the conversion.</translation>
    </message>
    <message>
        <source>Sonvelle 编码器</source>
        <translation>Sonvelle Encoder</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add Files…</translation>
    </message>
    <message>
        <source>移除所选</source>
        <translation>Remove Selected</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>写在源文件旁边</source>
        <translation>Beside the source files</translation>
    </message>
    <message>
        <source>写入文件夹：</source>
        <translation>Into folder:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>开始转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>总进度：</source>
        <translation>Overall:</translation>
    </message>
    <message>
        <source>选择要转换的文件</source>
        <translation>Choose Files to Convert</translation>
    </message>
    <message>
        <source>声音文件 (*.wav *.flac *.ogg *.aif *.aiff *.au *.mp3);;所有文件 (*)</source>
        <translation>Sound files (*.wav *.flac *.ogg *.aif *.aiff *.au *.mp3);;All files (*)</translation>
    </message>
    <message>
        <source>选择输出文件夹</source>
        <translation>Choose the Output Folder</translation>
    </message>
    <message>
        <source>请选择输出文件夹。</source>
        <translation>Please choose the output folder.</translation>
    </message>
    <message>
        <source>转换中</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>正在转换 %1 个文件…</source>
        <translation>Converting %1 file(s)…</translation>
    </message>
    <message>
        <source>完成：</source>
        <translation>Done: </translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>失败：</source>
        <translation>Failed: </translation>
    </message>
    <message>
        <source>完成：%1 个文件转换成功</source>
        <translation>Done: %1 file(s) converted</translation>
    </message>
    <message>
        <source>，%1 个失败或已取消</source>
        <translation>, %1 failed or cancelled</translation>
    </message>
    <message>
        <source>输出文件夹</source>
        <translation>Output folder</translation>
    </message>
</context>
<context>
    <name>FileTable</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>FormatPicker</name>
    <message>
        <source>固定码率</source>
        <translation>Constant bit rate</translation>
    </message>
    <message>
        <source>可变码率</source>
        <translation>Variable bit rate</translation>
    </message>
    <message>
        <source>格式：</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>质量：</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>（0 最好）</source>
        <translation> (0 is best)</translation>
    </message>
    <message>
        <source>压缩级别 </source>
        <translation>Compression level </translation>
    </message>
    <message>
        <source>码率方式</source>
        <translation>Bit rate mode</translation>
    </message>
</context>
<context>
    <name>GlobalHotKeys</name>
    <message>
        <source>开始录音</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>暂停或继续录音</source>
        <translation>Pause or resume recording</translation>
    </message>
    <message>
        <source>停止录音并保存</source>
        <translation>Stop recording and save</translation>
    </message>
</context>
<context>
    <name>HandsFree</name>
    <message>
        <source>定时录音晚开始了</source>
        <translation>The timed recording started late</translation>
    </message>
    <message>
        <source>计划在 %1 开始的录音因电脑休眠而未能按时开始，已在醒来后立即开始。</source>
        <translation>The recording planned for %1 could not start on time because the computer was asleep; it started as soon as it woke up.</translation>
    </message>
    <message>
        <source>定时</source>
        <translation>Timer</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>左 %1 dB，右 %2 dB</source>
        <translation>left %1 dB, right %2 dB</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>，削波</source>
        <translation>, clipping</translation>
    </message>
    <message>
        <source>电平</source>
        <translation>Level</translation>
    </message>
</context>
<context>
    <name>ProgramArguments</name>
    <message>
        <source>一次只能给出一个命令：%1 和 --%2</source>
        <translation>only one command at a time: %1 and --%2</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 后面缺少值</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--for 的时长“%1”无效：应写成 90、90s、45m 或 1h30m，大于零且不超过一周</source>
        <translation>invalid duration &quot;%1&quot; for --for: write it as 90, 90s, 45m or 1h30m, more than zero and at most a week</translation>
    </message>
    <message>
        <source>--at 的时刻“%1”无效：应写成 HH:MM 或 HH:MM:SS（24 小时制）</source>
        <translation>invalid time &quot;%1&quot; for --at: write it as HH:MM or HH:MM:SS (24-hour clock)</translation>
    </message>
    <message>
        <source>--at 只能与 --record 一起使用</source>
        <translation>--at goes only with --record</translation>
    </message>
    <message>
        <source>--for 只能与 --record 或 --toggle 一起使用</source>
        <translation>--for goes only with --record or --toggle</translation>
    </message>
    <message>
        <source>用法：sonvelle [Qt 选项]
      sonvelle --record | --pause | --stop | --toggle | --split
      sonvelle --record [--for 时长] [--at HH:MM[:SS]]
      sonvelle --toggle --for 时长
      sonvelle --help | --version

不带命令时打开录音机窗口（Vexa 录音机）。
带一个命令时，把命令交给正在运行的录音机并立即返回；命令与全局热键的作用相同，
录音机当前状态不允许的命令被忽略。可以在桌面的键盘设置中把这些命令绑定到快捷键。

命令：
  --record   录音（Ctrl+R）；没有录音机在运行时启动一个并开始录音
  --pause    暂停，或继续已暂停的录音（Ctrl+P）
  --stop     停止并保存（Ctrl+S）
  --toggle   空闲时录音，否则停止并保存；没有录音机在运行时启动一个并开始录音
  --split    立即把正在进行的录音分段：接着录入下一个编号文件，不丢失声音
  --for 时长 录到这么长就停止并保存（90、90s、45m、1h30m），与 --record 或 --toggle 同用
  --at 时刻  到下一个这样的时刻（HH:MM 或 HH:MM:SS）才开始录音，与 --record 同用
  -h, --help 显示本说明
  --version  显示程序的名称和版本

Qt 程序通用的选项（例如 -platform NAME）照常有效。

退出状态：0 成功；1 命令没有送达录音机（--pause、--stop 时没有录音机在运行）；
2 命令行有误。
</source>
        <translation>Usage: sonvelle [Qt options]
      sonvelle --record | --pause | --stop | --toggle | --split
      sonvelle --record [--for DURATION] [--at HH:MM[:SS]]
      sonvelle --toggle --for DURATION
      sonvelle --help | --version

Without a command it opens the recorder&apos;s window (Vexa 录音机).
With a command it hands the command to the running recorder and returns at once; the commands
do what the global hot keys do, and a command the recorder&apos;s state does not allow is ignored.
The desktop&apos;s keyboard settings can bind these commands to shortcuts.

Commands:
  --record   record (Ctrl+R); with no recorder running, starts one and records
  --pause    pause, or resume a paused recording (Ctrl+P)
  --stop     stop and save (Ctrl+S)
  --toggle   record when idle, else stop and save; with no recorder running, starts one
             and records
  --split    split the recording at once: it goes on in the next numbered file, losing no
             sound
  --for DURATION
             stop and save after this long (90, 90s, 45m, 1h30m); with --record or --toggle
  --at TIME  start recording only at the next such time (HH:MM or HH:MM:SS); with --record
  -h, --help show this help
  --version  show the program&apos;s name and version

The options every Qt program takes (for example -platform NAME) work as usual.

Exit status: 0 success; 1 the command did not reach the recorder (--pause or --stop with no
recorder running); 2 a wrong command line.
</translation>
    </message>
</context>
<context>
    <name>RecordFormatMenu</name>
    <message>
        <source>WAV（不压缩）</source>
        <translation>WAV (uncompressed)</translation>
    </message>
    <message>
        <source>FLAC（无损压缩）</source>
        <translation>FLAC (lossless)</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message>
        <source>Ogg Vorbis</source>
        <translation>Ogg Vorbis</translation>
    </message>
</context>
<context>
    <name>RecordSourceMenu</name>
    <message>
        <source>默认输入</source>
        <translation>Default Input</translation>
    </message>
    <message>
        <source>（未连接）</source>
        <translation> (not connected)</translation>
    </message>
    <message>
        <source>系统声音</source>
        <translation>System Sound</translation>
    </message>
    <message>
        <source>麦克风 + 系统声音</source>
        <translation>Microphone + System Sound</translation>
    </message>
</context>
<context>
    <name>RecordTimer</name>
    <message>
        <source>定时 %1</source>
        <translation>Timer %1</translation>
    </message>
</context>
<context>
    <name>RecordedFiles</name>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>“%1”的新名称（扩展名不变）：</source>
        <translation>New name of &quot;%1&quot; (the extension stays):</translation>
    </message>
    <message>
        <source>录音文件</source>
        <translation>Recordings</translation>
    </message>
</context>
<context>
    <name>RecordingCommands</name>
    <message>
        <source>“%1”正在录音，录完后才能改名。</source>
        <translation>&quot;%1&quot; is being recorded; it can be renamed once the recording ends.</translation>
    </message>
    <message>
        <source>“%1”正在录音，录完后才能移到回收站。</source>
        <translation>&quot;%1&quot; is being recorded; it can be moved to the trash once the recording ends.</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>移到回收站</source>
        <translation>Move to trash</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>Copy path</translation>
    </message>
</context>
<context>
    <name>RecordingNotices</name>
    <message>
        <source>录音已保存</source>
        <translation>Recording saved</translation>
    </message>
    <message>
        <source>录音失败</source>
        <translation>Recording failed</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open Folder</translation>
    </message>
</context>
<context>
    <name>RecordingSession</name>
    <message>
        <source>  没有录到声音，未保存</source>
        <translation>  No sound recorded, not saved</translation>
    </message>
</context>
<context>
    <name>RecordingsModel</name>
    <message>
        <source>%1（正在录音）</source>
        <translation>%1 (recording)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
</context>
<context>
    <name>RecordingsWindow</name>
    <message>
        <source>录音文件</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>录音文件工具栏</source>
        <translation>Recordings toolbar</translation>
    </message>
    <message>
        <source>录音文件列表</source>
        <translation>List of recordings</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>已把“%1”移到回收站（Ctrl+Z 撤销）。</source>
        <translation>Moved &quot;%1&quot; to the trash (Ctrl+Z undoes).</translation>
    </message>
    <message>
        <source>已恢复“%1”。</source>
        <translation>Restored &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>移到回收站</source>
        <translation>Move to trash</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
</context>
<context>
    <name>SplitDialog</name>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>自动分段</source>
        <translation>Split automatically</translation>
    </message>
    <message>
        <source> 分钟</source>
        <translation> min</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>每隔：</source>
        <translation>Every:</translation>
    </message>
    <message>
        <source>或每满：</source>
        <translation>Or every:</translation>
    </message>
    <message>
        <source>录音到达任一设定时接着录入下一个编号文件，不丢失声音。
录音中也可用 sonvelle --split 立即分段。</source>
        <translation>When a recording reaches either setting it goes on in the next numbered file, losing no sound.
During a recording, sonvelle --split splits it at once.</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>正在录音</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>录音出错</source>
        <translation>Recording error</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>录音文件名</source>
        <translation>Recording file name</translation>
    </message>
    <message>
        <source>已录的文件</source>
        <translation>Recorded files</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>录音时间</source>
        <translation>Recording time</translation>
    </message>
    <message>
        <source>CD 音质</source>
        <translation>CD</translation>
    </message>
    <message>
        <source>电话音质</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>网络通话音质</source>
        <translation>Internet call</translation>
    </message>
    <message>
        <source>录音</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>保存为...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>声音质量</source>
        <translation>Sound Quality</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>皮肤</source>
        <translation>Skin</translation>
    </message>
    <message>
        <source>XP 风格</source>
        <translation>XP Style</translation>
    </message>
    <message>
        <source>Mac 风格</source>
        <translation>Mac Style</translation>
    </message>
    <message>
        <source>深蓝</source>
        <translation>Deep Blue</translation>
    </message>
    <message>
        <source>蓝玻璃</source>
        <translation>Blue Glass</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>音频属性</source>
        <translation>Audio Properties</translation>
    </message>
    <message>
        <source>电平监视</source>
        <translation>Level Monitor</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助 F1</source>
        <translation>Help F1</translation>
    </message>
    <message>
        <source>网站</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>信箱</source>
        <translation>Mail</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>录音来源</source>
        <translation>Recording Source</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>输出音量</source>
        <translation>Output volume</translation>
    </message>
    <message>
        <source>已录的文件：滚动</source>
        <translation>Recorded files: scroll</translation>
    </message>
    <message>
        <source>录音文件...</source>
        <translation>Recordings...</translation>
    </message>
    <message>
        <source>定时录音...</source>
        <translation>Timer...</translation>
    </message>
    <message>
        <source>自动分段...</source>
        <translation>Split...</translation>
    </message>
    <message>
        <source>声控录音...</source>
        <translation>Voice activation...</translation>
    </message>
    <message>
        <source>录音格式</source>
        <translation>Recording format</translation>
    </message>
</context>
<context>
    <name>TimerDialog</name>
    <message>
        <source>定时录音</source>
        <translation>Timed recording</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>立即开始</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>在此时刻：</source>
        <translation>At:</translation>
    </message>
    <message>
        <source>延迟：</source>
        <translation>After:</translation>
    </message>
    <message>
        <source> 分钟后</source>
        <translation> min</translation>
    </message>
    <message>
        <source>停止（任一条件满足即停止；都不选则不自动停止）</source>
        <translation>Stop (at whichever comes first; none checked: no automatic stop)</translation>
    </message>
    <message>
        <source>录音时长：</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>文件大小达到：</source>
        <translation>File size:</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>静音持续：</source>
        <translation>Silence for:</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
</context>
<context>
    <name>TitleButton</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
</context>
<context>
    <name>UnboundKeysNotice</name>
    <message>
        <source>全局快捷键未设置</source>
        <translation>Global shortcuts not set</translation>
    </message>
    <message>
        <source>桌面没有给 %1 分配按键。请在桌面的系统设置 ▸ 快捷键中为“Vexa 录音机”设置。</source>
        <translation>The desktop gave no key to %1. Set them for &quot;Vexa 录音机&quot; in the desktop&apos;s System Settings ▸ Shortcuts.</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>声控录音</source>
        <translation>Voice activation</translation>
    </message>
    <message>
        <source>有声音时才录音（按“录音”后开始监听）</source>
        <translation>Record only while there is sound (listens after Record)</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>每段声音存为一个新的编号文件</source>
        <translation>Each burst of sound in a new numbered file</translation>
    </message>
    <message>
        <source>全部录入同一个文件（无声时暂停）</source>
        <translation>All in one file (paused while quiet)</translation>
    </message>
    <message>
        <source>开始电平：</source>
        <translation>Start level:</translation>
    </message>
    <message>
        <source>静音多久后停止：</source>
        <translation>Stop after quiet of:</translation>
    </message>
    <message>
        <source>预录（声音之前保留）：</source>
        <translation>Pre-roll (kept before the sound):</translation>
    </message>
</context>
<context>
    <name>encoder</name>
    <message>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>无法创建输出文件夹“%1”</source>
        <translation>cannot create the output folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 的质量应为 %2 到 %3 之间的整数%4，而不是“%5”</source>
        <translation>the quality of %1 is a whole number from %2 to %3%4, not &quot;%5&quot;</translation>
    </message>
    <message>
        <source>（或 V0 到 V9）</source>
        <translation> (or V0 to V9)</translation>
    </message>
    <message>
        <source>写入失败：</source>
        <translation>cannot write: </translation>
    </message>
    <message>
        <source>文件在 %1 帧后中断，头部声明 %2 帧</source>
        <translation>the file breaks off after %1 frames; its header declares %2</translation>
    </message>
    <message>
        <source>Opus 不能写入这种声音（%1 Hz，%2 声道）：%3</source>
        <translation>Opus cannot hold this sound (%1 Hz, %2 channels): %3</translation>
    </message>
    <message>
        <source>编码器不接受这个质量设置：</source>
        <translation>the encoder does not take this quality: </translation>
    </message>
    <message>
        <source>编码失败：</source>
        <translation>encoding failed: </translation>
    </message>
    <message>
        <source>%1 不能写入这种声音（%2 Hz，%3 声道）：%4</source>
        <translation>%1 cannot hold this sound (%2 Hz, %3 channels): %4</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>这是文件夹，不是声音文件</source>
        <translation>a folder, not a sound file</translation>
    </message>
    <message>
        <source>无法读取：</source>
        <translation>cannot read: </translation>
    </message>
    <message>
        <source>不是可识别的声音文件（%1）</source>
        <translation>not a sound file it knows (%1)</translation>
    </message>
    <message>
        <source>文件被截断：缺少 %1 字节声音数据</source>
        <translation>the file is cut short: %1 bytes of sound are missing</translation>
    </message>
    <message>
        <source>文件中没有声音</source>
        <translation>the file holds no sound</translation>
    </message>
    <message>
        <source>读取失败：</source>
        <translation>reading failed: </translation>
    </message>
    <message>
        <source>无法在“%1”中创建文件：%2</source>
        <translation>cannot create a file in &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法在“%1”中创建临时文件</source>
        <translation>cannot create a temporary file in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法命名为“%1”：%2</source>
        <translation>cannot name it &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>“%1”及其编号名称都已存在</source>
        <translation>&quot;%1&quot; and its numbered names all exist</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>sonvelle: 命令没有送达录音机：%1
</source>
        <translation>sonvelle: the command did not reach the recorder: %1
</translation>
    </message>
    <message>
        <source>sonvelle: 没有正在运行的录音机
</source>
        <translation>sonvelle: no recorder is running
</translation>
    </message>
    <message>
        <source>sonvelle: %1
用 sonvelle --help 查看可用的选项。
</source>
        <translation>sonvelle: %1
See sonvelle --help for the options.
</translation>
    </message>
    <message>
        <source>sonvelle-encoder: %1
用法见 sonvelle-encoder --help
</source>
        <translation>sonvelle-encoder: %1
See sonvelle-encoder --help for its use.
</translation>
    </message>
</context>
</TS>
