<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Fkey</name>
    <message>
        <location filename="../dialogs/fkey.cpp" line="+38"/>
        <location line="+3"/>
        <source>全局快捷键</source>
        <translation>Global shortcut</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>启用全局快捷键</source>
        <translation>Use a global shortcut</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>桌面已绑定 %1，按下即可显示或隐藏本程序。</source>
        <translation>The desktop bound %1: press it to show or hide the launcher.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>快捷键已生效，在任何窗口中按下都可显示或隐藏本程序。</source>
        <translation>The shortcut works: press it in any window to show or hide the launcher.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>正在等待桌面确认该快捷键…</source>
        <translation>Waiting for the desktop to confirm the shortcut…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>桌面没有绑定该快捷键，请换一个，或在桌面的快捷键设置中查看。</source>
        <translation>The desktop bound no shortcut: try another, or see its shortcut settings.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>全局快捷键已关闭。</source>
        <translation>The global shortcut is off.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>该快捷键已被其他程序占用，请换一个。</source>
        <translation>Another program holds this shortcut. Please choose another.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>该快捷键无法使用：需含 Ctrl、Alt 或 Win 键（功能键除外），请换一个。</source>
        <translation>Unusable: add Ctrl, Alt or Win (function keys need none). Choose another.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>此桌面不允许程序设置全局快捷键。请在桌面自己的快捷键设置中添加一个快捷键，运行命令：ondrel --toggle</source>
        <translation>Not allowed here: set a key in the desktop&apos;s settings to run ondrel --toggle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>此系统不支持全局快捷键。</source>
        <translation>This system has no global shortcuts.</translation>
    </message>
</context>
<context>
    <name>Fset</name>
    <message>
        <location filename="../dialogs/fset.cpp" line="+54"/>
        <source>错误提示</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>设置没有保存。</source>
        <translation> The settings were not saved.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../forms/form.ui" line="+7"/>
        <source>OndrelV1.0</source>
        <translation>OndrelV1.0</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>输入要搜索的名称</source>
        <translation>Type a name to search</translation>
    </message>
</context>
<context>
    <name>MyButton</name>
    <message>
        <location filename="../widgets/mybutton.cpp" line="+24"/>
        <source>空</source>
        <translation>Empty</translation>
    </message>
</context>
<context>
    <name>MyWindow</name>
    <message>
        <location filename="../app/mywindow.cpp" line="+126"/>
        <source>Wayland 下窗口的层次由合成器决定，程序无法要求置顶</source>
        <translation>Under Wayland the compositor stacks the windows: a program cannot ask to stay on top</translation>
    </message>
    <message>
        <location filename="../app/controlnames.cpp" line="+37"/>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始搜索</source>
        <translation>Start the search</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>主菜单</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>软件</source>
        <translation>Programs</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>工具箱</source>
        <translation>Tools</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>网页</source>
        <translation>Web pages</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>文件夹</source>
        <translation>Folders</translation>
    </message>
    <message numerus="yes">
        <location line="+27"/>
        <source>搜索结果：%n 项</source>
        <translation>
            <numerusform>Search results: %n item</numerusform>
            <numerusform>Search results: %n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PendingTile</name>
    <message>
        <location filename="../widgets/pendingtile.cpp" line="+65"/>
        <source>正在添加：%1</source>
        <translation>Adding: %1</translation>
    </message>
</context>
<context>
    <name>UndoDeletion</name>
    <message>
        <location filename="../app/undodeletion.cpp" line="+50"/>
        <source>无法写入 line.db：</source>
        <translation>cannot write to line.db: </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>它原来的编号 %1 已被另一条记录占用</source>
        <translation>its former number %1 is taken by another record</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>这个快速启动位已放了另一个项目</source>
        <translation>this quick-launch slot already holds another item</translation>
    </message>
</context>
<context>
    <name>about_Dialog</name>
    <message>
        <location filename="../forms/about.ui" line="+4"/>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;关于Ondrel&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;About Ondrel&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;新宋体&apos;; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  开发环境：&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  C++20、Qt 6 与 SQLite 3&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;      &lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  联系邮箱：ondrel@example.org&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-size:10pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  Made with:&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  C++20, Qt 6 and SQLite 3&lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;      &lt;/p&gt;
&lt;p style=&quot;margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;  Mail: ondrel@example.org&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Ondrel 开发组 作品</source>
        <translation>Made by the Ondrel team</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>© 2026 Ondrel 开发组 保留所有权利</source>
        <translation>© 2026 the Ondrel team</translation>
    </message>
</context>
<context>
    <name>autostart</name>
    <message>
        <location filename="../platform/autostart_posix.cpp" line="+72"/>
        <source>无法删除 %1</source>
        <translation>Cannot delete %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>程序的路径含有换行，无法写入开机启动文件</source>
        <translation>The program&apos;s path holds a line break: the autostart file cannot be written</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法替换 %1</source>
        <translation>Cannot replace %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <location filename="../platform/autostart_win.cpp" line="+47"/>
        <source>无法写入注册表 %1</source>
        <translation>Cannot write the registry value %1</translation>
    </message>
</context>
<context>
    <name>desktopentry</name>
    <message>
        <location filename="../platform/desktopentry.cpp" line="+233"/>
        <source>启动器文件的 Exec 无法使用</source>
        <translation>the launcher file&apos;s Exec cannot be used</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>找不到程序 </source>
        <translation>program not found: </translation>
    </message>
    <message>
        <location line="+14"/>
        <source>找不到终端程序 </source>
        <translation>terminal program not found: </translation>
    </message>
</context>
<context>
    <name>droppath</name>
    <message>
        <location filename="../widgets/droppath.cpp" line="+81"/>
        <source>拖入的不是文件、文件夹或以 http:// 或 https:// 开头的网址</source>
        <translation>what was dropped is no file, folder or web address starting with http:// or https://</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>快捷方式没有指向文件或文件夹</source>
        <translation>the shortcut points to no file or folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>读不出快捷方式指向哪里</source>
        <translation>cannot read where the shortcut points</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打不开这个网页</source>
        <translation>cannot open this web page</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>网页没有标题</source>
        <translation>the web page has no title</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>读不到文件的图标</source>
        <translation>cannot read the file&apos;s icon</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法写入 line.db</source>
        <translation>cannot write to line.db</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>每个快速启动位只能放一个项目</source>
        <translation>a quick-launch slot holds one item only</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>line.db 是只读的</source>
        <translation>line.db is read-only</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>已添加 %1 项，%2 项未添加：%3</source>
        <translation>%1 added, %2 not added: %3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 项都未添加：%2</source>
        <translation>None of the %1 added: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>未添加：%1</source>
        <translation>Not added: %1</translation>
    </message>
</context>
<context>
    <name>launchfailure</name>
    <message>
        <location filename="../platform/launchfailure.h" line="+12"/>
        <source>找不到目标：</source>
        <translation>Target not found: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法启动：</source>
        <translation>Cannot start: </translation>
    </message>
</context>
<context>
    <name>line</name>
    <message>
        <location filename="../forms/line.ui" line="+11"/>
        <source>全部软件{0}</source>
        <translation>All programs{0}</translation>
    </message>
    <message>
        <location filename="../widgets/line.cpp" line="+198"/>
        <source>错误提示</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>该栏目内容不为空，不允许删除。</source>
        <translation>The category is not empty: it cannot be deleted.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message numerus="yes">
        <location filename="../widgets/accessible.cpp" line="+250"/>
        <source>%1，%n 项，已展开</source>
        <translation>
            <numerusform>%1, %n item, open</numerusform>
            <numerusform>%1, %n items, open</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1，%n 项，已收起</source>
        <translation>
            <numerusform>%1, %n item, closed</numerusform>
            <numerusform>%1, %n items, closed</numerusform>
        </translation>
    </message>
    <message>
        <location line="+17"/>
        <source>展开或收起%1</source>
        <translation>Open or close %1</translation>
    </message>
</context>
<context>
    <name>menulabels</name>
    <message>
        <location filename="../widgets/menulabels.h" line="+27"/>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>新增栏目</source>
        <translation>New category</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>拼音搜索</source>
        <translation>Pinyin search</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>赞助开发</source>
        <translation>Support us</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>撤销删除</source>
        <translation>Undo delete</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>开机启动</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最小化到托盘</source>
        <translation>Minimise to tray</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>显示/隐藏</source>
        <translation>Show/Hide</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>全局快捷键…</source>
        <translation>Global shortcut…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>窗口置顶</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>跟随系统</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>栏目改名</source>
        <translation>Rename category</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除栏目</source>
        <translation>Delete category</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>修改名称</source>
        <translation>Rename</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>新增栏目-&gt;栏目名称？</source>
        <translation>New category: its name?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>输入栏目名称</source>
        <translation>Type the category name</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>栏目改名？</source>
        <translation>New category name?</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>输入一个名称</source>
        <translation>Type a name</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>修改名称？</source>
        <translation>New name?</translation>
    </message>
</context>
<context>
    <name>messagebox</name>
    <message>
        <location filename="../dialogs/messagebox.cpp" line="+44"/>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>打开失败</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无法打开：%1
%2</source>
        <translation>Cannot open: %1
%2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>撤销失败</source>
        <translation>Cannot undo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无法撤销删除：%1
%2</source>
        <translation>Cannot undo deleting %1
%2</translation>
    </message>
</context>
<context>
    <name>modiForm</name>
    <message>
        <location filename="../forms/modif.ui" line="+4"/>
        <source>栏目管理</source>
        <translation>Categories</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>修改名称？</source>
        <translation>New name?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>输入一个名称</source>
        <translation>Type a name</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>myQLabel</name>
    <message>
        <location filename="../widgets/accessible.cpp" line="-197"/>
        <source>%1，%2</source>
        <comment>a tile read out: the item&apos;s kind, its category</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location line="+148"/>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>网址</source>
        <translation>web address</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>程序</source>
        <translation>program</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>文件</source>
        <translation>file</translation>
    </message>
</context>
<context>
    <name>notices</name>
    <message>
        <location filename="../dialogs/notices.h" line="+13"/>
        <source>line.db 是只读的，不能更改。</source>
        <translation>line.db is read-only: it cannot be changed.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>line.db 是只读的：可以查看和打开，但所有更改都不会保存。</source>
        <translation>line.db is read-only: you can look and open, but no change is saved.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>只读 · 输入要搜索的名称</source>
        <translation>Read-only · type a name to search</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>快速启动位的项目以位置为名，不能改名。</source>
        <translation>A quick-launch slot&apos;s item is named after its place: it cannot be renamed.</translation>
    </message>
</context>
<context>
    <name>platform::PortalKey</name>
    <message>
        <location filename="../platform/globalkey_portal.cpp" line="+216"/>
        <source>显示或隐藏 Ondrel</source>
        <translation>Show or hide Ondrel</translation>
    </message>
</context>
<context>
    <name>posixlaunch</name>
    <message>
        <location filename="../platform/posixlaunch.cpp" line="+46"/>
        <source>（xdg-open 异常结束）</source>
        <translation> (xdg-open ended abnormally)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>（没有可以打开它的程序）</source>
        <translation> (no program can open it)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>（打开它的程序未能启动）</source>
        <translation> (the program that opens it did not start)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>（xdg-open 结束代码 %1）</source>
        <translation> (xdg-open exit code %1)</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>（启动器文件没有执行权限）</source>
        <translation> (the launcher file may not be executed)</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
</context>
<context>
    <name>set_Dialog</name>
    <message>
        <location filename="../forms/set.ui" line="+4"/>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>打开方式</source>
        <translation>Open with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>单击打开</source>
        <translation>1 click</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>双击打开</source>
        <translation>2 clicks</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开后处理</source>
        <translation>Then</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无动作</source>
        <translation>None</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>最小化</source>
        <translation>Iconify</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>shell</name>
    <message>
        <location filename="../platform/shell_posix.cpp" line="+41"/>
        <location filename="../platform/shell_win.cpp" line="+157"/>
        <source>找不到文件：</source>
        <translation>File not found: </translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+9"/>
        <source>无法读取：</source>
        <translation>Cannot read: </translation>
    </message>
    <message>
        <location line="+18"/>
        <location filename="../platform/shell_win.cpp" line="+4"/>
        <location line="+3"/>
        <location line="+4"/>
        <source>没有图标：</source>
        <translation>No icon: </translation>
    </message>
    <message>
        <location line="+24"/>
        <location filename="../platform/shell_win.cpp" line="+26"/>
        <location line="+3"/>
        <source>无法读取快捷方式：</source>
        <translation>Cannot read the shortcut: </translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../platform/shell_win.cpp" line="+2"/>
        <source>不是快捷方式：</source>
        <translation>Not a shortcut: </translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <location filename="../app/startup.cpp" line="+50"/>
        <source>无法打开数据库，程序无法启动。
%1</source>
        <translation>Cannot open the database: the program cannot start.
%1</translation>
    </message>
</context>
<context>
    <name>support_Dialog</name>
    <message>
        <location filename="../forms/support.ui" line="+4"/>
        <source>赞助开发</source>
        <translation>Support us</translation>
    </message>
</context>
</TS>
