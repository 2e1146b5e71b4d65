// Matching caption paths against command bars.
#include "cli/detail/control_path.hpp"

#include <algorithm>
#include <vector>

namespace quvero::cli::detail {

namespace {

using host::ui::CommandBar;
using host::ui::CommandBarControl;
using host::ui::CommandBarControls;
using host::ui::ControlType;

// "删除(&D)..." -> "删除...", "&File" -> "File": the caption without its accelerator mark.
std::string WithoutAccelerator(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '(' && i + 3 < caption.size() && caption[i + 1] == '&' &&
            caption[i + 3] == ')') {
            i += 3;
            continue;
        }
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Exactly, without the accelerator, or without it and the "..." of a command that asks more.
bool CaptionMatches(const CommandBarControl& c, std::string_view wanted) {
    if (c.caption() == wanted) return true;
    const std::string plain = WithoutAccelerator(c.caption());
    if (plain == wanted) return true;
    return plain.ends_with("...") && std::string_view(plain).substr(0, plain.size() - 3) == wanted;
}

std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t at; (at = path.find('/', start)) != std::string_view::npos; start = at + 1)
        out.push_back(path.substr(start, at - start));
    out.push_back(path.substr(start));
    return out;
}

// Segments [from, to) joined back with slashes.
std::string_view Joined(std::string_view path, const std::vector<std::string_view>& segs,
                        std::size_t from, std::size_t to) {
    const char* begin = segs[from].data();
    const char* end = segs[to - 1].data() + segs[to - 1].size();
    return path.substr(static_cast<std::size_t>(begin - path.data()),
                       static_cast<std::size_t>(end - begin));
}

struct Search {
    std::string_view path;
    std::vector<std::string_view> segs;
    // The deepest list of controls where matching stopped, for the message.
    CommandBarControls* stuck = nullptr;
    std::size_t stuck_depth = 0;

    CommandBarControl* in(CommandBarControls& controls, std::size_t from) {
        if (stuck == nullptr || from >= stuck_depth) {
            stuck = &controls;
            stuck_depth = from;
        }
        // Longer captions first, so that "表头隐藏/显示" wins over a menu called "表头隐藏".
        for (std::size_t to = segs.size(); to > from; --to) {
            const std::string_view caption = Joined(path, segs, from, to);
            for (CommandBarControl* c : controls.all()) {
                if (!CaptionMatches(*c, caption)) continue;
                if (to == segs.size()) return c;
                if (c->type() != ControlType::Popup) continue;
                if (CommandBarControl* found = in(c->controls(), to)) return found;
            }
        }
        return nullptr;
    }
};

std::string Choices(CommandBarControls& controls) {
    std::string out;
    for (CommandBarControl* c : controls.all())
        out += (out.empty() ? "\"" : ", \"") + c->caption() + "\"";
    return out.empty() ? "none" : out;
}

}  // namespace

ControlLookup find_control_path(host::ui::CommandBars& bars, std::string_view path) {
    Search search{path, Segments(path)};
    // A bar named first.
    for (std::size_t to = search.segs.size() - 1; to >= 1; --to) {
        if (CommandBar* bar = bars.find(Joined(path, search.segs, 0, to))) {
            if (CommandBarControl* c = search.in(bar->controls(), to)) return c;
        }
    }
    auto all = bars.all();
    std::stable_partition(all.begin(), all.end(), [](const auto& bar) { return !bar->built_in(); });
    for (const auto& bar : all) {
        if (CommandBarControl* c = search.in(bar->controls(), 0)) return c;
    }
    std::string problem = "no command bar control \"" + std::string(path) + "\"";
    if (search.stuck != nullptr && search.stuck_depth > 0) {
        problem += " (\"" + std::string(Joined(path, search.segs, 0, search.stuck_depth)) +
                   "\" holds " + Choices(*search.stuck) + ")";
    } else {
        std::string bars_text;
        for (const auto& bar : all) {
            if (bar->built_in()) continue;
            bars_text += (bars_text.empty() ? "" : "; ") +
                         ("the bar \"" + bar->name() + "\" holds " + Choices(bar->controls()));
        }
        problem += bars_text.empty() ? " (no add-in command bar is there)" : " (" + bars_text + ")";
    }
    return problem;
}

}  // namespace quvero::cli::detail
