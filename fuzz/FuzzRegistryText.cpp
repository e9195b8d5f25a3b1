// The settings file reader: any bytes give a document or nothing, never a crash. A document it
// gives, written out, reads back as the same document, and writing that again gives the same
// bytes, so rewriting a settings file loses nothing, lines it could not read included. A value
// stored into the document reads back too, with everything else: no kept line takes it in.

#include "fuzz/FuzzCheck.h"
#include "platform/settingsfile/RegistryText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<RegistryDocument> document =
        parseRegistryText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document)
        return 0;
    const QByteArray written = serializeRegistryText(*document);
    const std::optional<RegistryDocument> reread = parseRegistryText(written);
    fuzzCheck(reread.has_value(), "a written file reads back");
    fuzzCheck(*reread == *document, "a written file reads back as the same document");
    fuzzCheck(serializeRegistryText(*reread) == written, "writing again gives the same bytes");

    RegistryDocument changed = *document;
    changed.set(QStringLiteral("HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle"),
                QStringLiteral("Quality"), quint32(2));
    const std::optional<RegistryDocument> storedInto =
        parseRegistryText(serializeRegistryText(changed));
    fuzzCheck(storedInto && *storedInto == changed, "a stored value reads back with the rest");
    return 0;
}
