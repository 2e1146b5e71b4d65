#!/usr/bin/env python3
"""Writes quvero-workbench_zh_CN.ts: the workbench's English source texts with their Simplified
Chinese translations. Contexts are the classes' full names, as tr() looks them up at run time
(lupdate does not read nested namespace definitions). Run after adding a tr() text."""
import html
import pathlib

TEXTS = {
    "QObject": {
        "An add-in could not be connected:\n%1": "加载项未能连接：\n%1",
    },
    "quvero::workbench::QtBackend": {
        'Dialog "%1" opened': "已打开对话框“%1”",
        "Cannot start %1": "无法启动 %1",
        "Cannot open %1": "无法打开 %1",
        "Help: %1, topic %2": "帮助：%1，主题 %2",
    },
    "quvero::workbench::SheetView": {
        "%1: %2": "%1：%2",
        "Move": "移动",
        "Delete": "删除",
        "Paste": "粘贴",
        "Group": "组合",
        "Ungroup": "取消组合",
        "Insert Picture": "插入图片",
        "Cu&t": "剪切(&T)",
        "&Copy": "复制(&C)",
        "&Paste": "粘贴(&P)",
        "&Delete": "删除(&D)",
        "&Group": "组合(&G)",
        "&Ungroup": "取消组合(&U)",
    },
    "quvero::workbench::WorkbenchWindow": {
        "Name box": "名称框",
        "Formula bar": "编辑栏",
        "&New": "新建(&N)",
        "&Open...": "打开(&O)...",
        "Open workbook": "打开工作簿",
        "Workbooks (*.xlsx *.xla)": "工作簿 (*.xlsx *.xla)",
        "&Undo": "撤消(&U)",
        "&Redo": "恢复(&R)",
        "&Undo %1": "撤消%1(&U)",
        "&Redo %1": "恢复%1(&R)",
        "&Group Shapes": "组合图形(&G)",
        "U&ngroup Shapes": "取消组合图形(&N)",
        "Cannot undo": "无法撤消",
        "Cannot redo": "无法恢复",
        "Undone: %1": "已撤消：%1",
        "Redone: %1": "已恢复：%1",
        "&Save": "保存(&S)",
        "Save &As...": "另存为(&A)...",
        "E&xit": "退出(&X)",
        "Zoom &In": "放大(&I)",
        "Zoom &Out": "缩小(&O)",
        "&Actual Size": "实际大小(&A)",
        "Command failed": "命令执行失败",
        "Cannot activate the sheet": "无法激活工作表",
        "Edit": "编辑",
        "Ready": "就绪",
        "%1%": "%1%",
        "Count: %1": "计数：%1",
        "Sum: %1": "求和：%1",
        "Cannot activate the workbook": "无法激活工作簿",
        "Cannot open": "无法打开",
        "Cannot create a workbook": "无法新建工作簿",
        "Save workbook as": "工作簿另存为",
        "Workbooks (*.xlsx)": "工作簿 (*.xlsx)",
        "Saving was cancelled": "保存已取消",
        "Cannot save": "无法保存",
        'Do you want to save the changes you made to "%1"?': "是否保存对“%1”的更改？",
        "Cannot close": "无法关闭",
    },
}


def main():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="zh_CN" sourcelanguage="en">']
    for context, texts in TEXTS.items():
        lines += ["<context>", f"    <name>{html.escape(context)}</name>"]
        for source, translation in texts.items():
            lines += ["    <message>",
                      f"        <source>{html.escape(source, quote=False)}</source>",
                      f"        <translation>{html.escape(translation, quote=False)}</translation>",
                      "    </message>"]
        lines.append("</context>")
    lines.append("</TS>")
    out = pathlib.Path(__file__).with_name("quvero-workbench_zh_CN.ts")
    out.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
