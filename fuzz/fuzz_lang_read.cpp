// The language file reader: any file gives at most 255 characters for a key,
// and the translation and feature lookups that read it never fail.
#include <cstdint>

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
    for (const TranslationRow& row : TranslationTable()) {
        (void)LangTranslate(QLatin1String(row.english));
    }
    const char letter = LangFeatureLetter(QStringLiteral("Flip"));
    PAVRIX_REQUIRE(letter >= 'A' && letter <= 'J');
    return 0;
}
