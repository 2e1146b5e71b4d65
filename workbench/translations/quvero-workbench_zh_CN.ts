<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>An add-in could not be connected:
%1</source>
        <translation>加载项未能连接：
%1</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::QtBackend</name>
    <message>
        <source>Dialog "%1" opened</source>
        <translation>已打开对话框“%1”</translation>
    </message>
    <message>
        <source>Cannot start %1</source>
        <translation>无法启动 %1</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>Help: %1, topic %2</source>
        <translation>帮助：%1，主题 %2</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::SheetView</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::WorkbenchWindow</name>
    <message>
        <source>&amp;Group Shapes</source>
        <translation>组合图形(&amp;G)</translation>
    </message>
    <message>
        <source>U&amp;ngroup Shapes</source>
        <translation>取消组合图形(&amp;N)</translation>
    </message>
    <message>
        <source>Name box</source>
        <translation>名称框</translation>
    </message>
    <message>
        <source>Formula bar</source>
        <translation>编辑栏</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>Open workbook</source>
        <translation>打开工作簿</translation>
    </message>
    <message>
        <source>Workbooks (*.xlsx *.xla)</source>
        <translation>工作簿 (*.xlsx *.xla)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤消(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>恢复(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>撤消%1(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>恢复%1(&amp;R)</translation>
    </message>
    <message>
        <source>Cannot undo</source>
        <translation>无法撤消</translation>
    </message>
    <message>
        <source>Cannot redo</source>
        <translation>无法恢复</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>已撤消：%1</translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation>已恢复：%1</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>放大(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>缩小(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>实际大小(&amp;A)</translation>
    </message>
    <message>
        <source>Command failed</source>
        <translation>命令执行失败</translation>
    </message>
    <message>
        <source>Cannot activate the sheet</source>
        <translation>无法激活工作表</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Count: %1</source>
        <translation>计数：%1</translation>
    </message>
    <message>
        <source>Sum: %1</source>
        <translation>求和：%1</translation>
    </message>
    <message>
        <source>Cannot activate the workbook</source>
        <translation>无法激活工作簿</translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation>无法打开</translation>
    </message>
    <message>
        <source>Cannot create a workbook</source>
        <translation>无法新建工作簿</translation>
    </message>
    <message>
        <source>Save workbook as</source>
        <translation>工作簿另存为</translation>
    </message>
    <message>
        <source>Workbooks (*.xlsx)</source>
        <translation>工作簿 (*.xlsx)</translation>
    </message>
    <message>
        <source>Saving was cancelled</source>
        <translation>保存已取消</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>无法保存</translation>
    </message>
    <message>
        <source>Do you want to save the changes you made to "%1"?</source>
        <translation>是否保存对“%1”的更改？</translation>
    </message>
    <message>
        <source>Cannot close</source>
        <translation>无法关闭</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::WorkbenchWindow</name>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>打印预览(&amp;V)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <source>Export to P&amp;DF...</source>
        <translation>导出为 PDF(&amp;D)...</translation>
    </message>
    <message>
        <source>Recent &amp;Files</source>
        <translation>最近使用的文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Picture from File...</source>
        <translation>来自文件的图片(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Add-ins...</source>
        <translation>加载项(&amp;I)...</translation>
    </message>
    <message>
        <source>Print Preview - %1</source>
        <translation>打印预览 - %1</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>导出为 PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Cannot export &quot;%1&quot;:
%2</source>
        <translation>无法导出“%1”：
%2</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>已导出到 %1</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>插入图片</translation>
    </message>
    <message>
        <source>Pictures (*.png *.bmp *.jpg *.jpeg *.svg);;All files (*)</source>
        <translation>图片 (*.png *.bmp *.jpg *.jpeg *.svg);;所有文件 (*)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; no longer exists; it is taken off the list.</source>
        <translation>“%1”已不存在，已从列表中删除。</translation>
    </message>
    <message>
        <source>The add-in loader is not available.</source>
        <translation>加载项管理不可用。</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::SheetView</name>
    <message>
        <source>Cannot insert the picture &quot;%1&quot;: %2</source>
        <translation>无法插入图片“%1”：%2</translation>
    </message>
    <message>
        <source>the file is no PNG, BMP, JPEG or SVG picture</source>
        <translation>该文件不是 PNG、BMP、JPEG 或 SVG 图片</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组合</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>取消组合</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>插入图片</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Group</source>
        <translation>组合(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Ungroup</source>
        <translation>取消组合(&amp;U)</translation>
    </message>
</context>
<context>
    <name>quvero::workbench::AddinsDialog</name>
    <message>
        <source>Add-ins</source>
        <translation>加载项</translation>
    </message>
    <message>
        <source>Add-ins available:</source>
        <translation>可用加载项：</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>the file cannot be written</source>
        <translation>无法写入该文件</translation>
    </message>
</context>
</TS>
