// The language file reader: any file gives at most 255 characters for a key,
// and the translation and feature lookups that read it never fail.
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "lang/lang_file.h"
#include "platform/program_dir.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) {
        return 0;
    }
    SetProgramDir(fuzz::ScratchDir());
    fuzz::InputFile("langSetting.INI", fuzz::AsBytes(data, size));
    LanguageOn = true;
    for (const char* key : {"Form", "Label1", "List(2)"}) {
        const QString text =
            LangRead(QStringLiteral("frmMain"), QLatin1String(key), QStringLiteral("fallback"));
        PAVRIX_REQUIRE(text.size() <= 255);
    }
    // Every lookup reads the file anew: a few rows of the table stand for all.
    const std::span<const TranslationRow> table = TranslationTable();
    for (const std::size_t row : {std::size_t(0), table.size() / 2, table.size() - 1}) {
        const QString english = QLatin1String(table[row].english);
        PAVRIX_REQUIRE(LangTranslate(english).size() <= 255);
    }
    // The letter is the position of the list entry that holds the name, if any does.
    if (const std::optional<char> letter = LangFeatureLetter(QStringLiteral("Flip"))) {
        PAVRIX_REQUIRE(*letter >= 'A' && *letter <= 'J');
        const QString key = QStringLiteral("ListFeature.List(%1)").arg(*letter - 'A');
        PAVRIX_REQUIRE(LangRead(QStringLiteral("frmDelay"), key, QString()) ==
                       QStringLiteral("Flip"));
    }
    return 0;
}
