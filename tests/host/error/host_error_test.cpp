// The host's one error family: every module's error is caught by one handler and worded by one
// catalogue.
#include "host/error/host_error.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/text/text_error.hpp"
#include "host/ui/ui_error.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace {

using host::HostError;
namespace errors = host::errors;

TEST(HostErrorCatalogue, WordsEachNumberAsTheAddinLanguageDoes) {
    const struct {
        int number;
        const char* description;
    } cases[] = {
        {errors::kInvalidCall, "Invalid procedure call or argument"},
        {errors::kOverflow, "Overflow"},
        {errors::kSubscriptOutOfRange, "Subscript out of range"},
        {errors::kTypeMismatch, "Type mismatch"},
        {errors::kFileNotFound, "File not found"},
        {errors::kObjectNotSet, "Object variable or With block variable not set"},
        {errors::kInvalidPropertyValue, "Invalid property value"},
        {errors::kInvalidPropertyArrayIndex, "Invalid property array index"},
        {errors::kObjectDoesNotSupport, "Object doesn't support this property or method"},
        {errors::kApplicationDefined, "Application-defined or object-defined error"},
        {errors::kItemNotFound, "The item with the specified name wasn't found."},
        {12345, "Application-defined or object-defined error"},  // not in the catalogue
    };
    for (const auto& c : cases) {
        const HostError e(c.number);
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.description) << c.number;
        EXPECT_STREQ(e.what(), c.description) << c.number;
    }
}

TEST(HostErrorFamily, OneHandlerCatchesEveryModulesError) {
    const struct {
        const char* module;
        std::function<void()> raise;
        int number;
        std::string description;
    } cases[] = {
        {"text", [] { throw host::text::type_mismatch(); }, 13, "Type mismatch"},
        {"ui", [] { host::ui::raise(host::ui::errors::kFileNotFound); }, 53, "File not found"},
        {"xlsx", [] { throw host::xlsx::XlsxError("/p/book.xlsx", "not a workbook"); }, 1004,
         "/p/book.xlsx: not a workbook"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.module << " raised nothing";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), c.number) << c.module;
            EXPECT_EQ(e.description(), c.description) << c.module;
        }
    }
}

}  // namespace
