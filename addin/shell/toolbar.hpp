// The command bar "Quvero": building and removing it, its enabled states per sheet kind, the
// interceptors of the host's delete commands, and the small commands that live with the bar
// (hiding the header rows, the symbol palette, starting the tool programs).
#pragma once

#include <string>
#include <string_view>

namespace calcbridge {

class Connect;

inline constexpr std::string_view kToolbarName = "Quvero";

// Builds the bar and binds cbbButton1–cbbButton5. A failure shows its message and leaves the
// controls made so far.
void Y添加工具栏(Connect& addin);
// Deletes every command bar named "Quvero".
void 删除工具条(Connect& addin);
// Detects the active sheet's kind and enables the controls that fit it. A missing control
// raises the host's error 9.
void RefreshToolbarState(Connect& addin);
// Disables the sheet-dependent controls (a workbook is about to close).
void DisableSheetCommands(Connect& addin);
// Binds the event sink's cbbButton10–cbbButton12 to the host's three delete commands; each
// step on its own, failures ignored.
void BindDeleteInterceptors(Connect& addin);
// Shows or hides rows 1–2 of the active quantity sheet.
void ToggleHeaderRows(Connect& addin);
// Shows the symbol palette without blocking.
void ShowSymbolPalette(Connect& addin);
// Starts AddinFolder/relative without waiting; a missing program raises error 53.
void StartToolProgram(Connect& addin, std::string_view relative);

// The tool programs beside the add-in (no ".exe" on this platform).
inline constexpr std::string_view kSolidcalcProgram = "Solidcalc/Solidcalc";
inline constexpr std::string_view kMetalweightProgram = "Metalweight/Metalweight";
inline constexpr std::string_view kFittingbookProgram = "Fittingbook/Fittingbook";

}  // namespace calcbridge
