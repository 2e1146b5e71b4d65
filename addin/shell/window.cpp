// Window caption and icon, help file, help command and home page.
//
// The host's own caption is its name ("Quvero"): a sheet that is no quantity sheet gives the
// main window back to the host, a quantity sheet makes it the product's window.
#include "addin/shell/window.hpp"

#include <filesystem>

#include "addin/library/names_library.hpp"
#include "addin/shell/connect.hpp"
#include "addin/shell/messages.hpp"
#include "addin/shell/toolbar.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kIconFile = "myicon.ICO";
constexpr std::string_view kHelpFile = "帮助.chm";
constexpr std::string_view kRefreshLocation = "图标设置>>> 程序名称";
constexpr std::string_view kHelpLocation = "模块1>>> 软件帮助";

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// A workbook window titled "预算.xls" shows "预算"; "a.xls" (5 characters) and "data.xlsx"
// keep their titles.
void StripXlsFromWindowCaption(Connect& addin) {
    Workbook* book = addin.Application->active_workbook();
    if (book == nullptr) return;
    const std::string caption = book->window().caption();
    if (CharacterCount(caption) > 5 && caption.ends_with(".xls"))
        book->window().set_caption(caption.substr(0, caption.size() - 4));
}

void GiveIcon(Connect& addin, const std::string& icon) {
    addin.Application->set_icon(icon);
    if (Workbook* book = addin.Application->active_workbook()) book->window().set_icon(icon);
}

// Steps 2 and 3: library lists, variables, caption; returns the icon to show.
std::string RefreshForKind(Connect& addin) {
    SelectCategoryForSheet(addin);
    const std::string& kind = addin.engine().state().SheetKind;
    if (kind == kKindNone) {
        addin.Application->set_caption(addin.Application->name());
        return {};
    }
    addin.engine().RefreshVariableList();
    addin.Application->set_caption(ProductCaption());
    const std::string icon = addin.AddinPath(kIconFile);
    std::error_code ec;
    return std::filesystem::is_regular_file(icon, ec) ? icon : std::string();
}

}  // namespace

std::string ProductCaption() {
    return "《Quvero》(安装，土建，钢筋)->V" + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor);
}

void RefreshWindowForSheet(Connect& addin) {
    try {
        RefreshToolbarState(addin);
        BindDeleteInterceptors(addin);
    } catch (...) {
        ShowFailure(addin, std::current_exception(), kRefreshLocation);
        return;
    }
    std::string icon;
    try {
        icon = RefreshForKind(addin);
    } catch (...) {
        // Never shown: the host gets its caption back and the windows their own icons.
        icon.clear();
        addin.Application->set_caption(addin.Application->name());
    }
    StripXlsFromWindowCaption(addin);
    GiveIcon(addin, icon);
}

void SetHelpFile(Connect& addin) { addin.Ui->set_help_file(addin.AddinPath(kHelpFile)); }

void ShowHelp(Connect& addin) {
    try {
        addin.Ui->show_help(addin.AddinPath(kHelpFile));
    } catch (...) {
        ShowFailure(addin, std::current_exception(), kHelpLocation);
    }
}

void OpenHomePage(Connect& addin) {
    try {
        addin.Ui->open_address(Connect::HomePageAddress());
    } catch (...) {
        // The result of opening the page is not looked at.
    }
}

}  // namespace calcbridge
