// Fuzzes the catalogue's JSON reading: any text either appends one entry per element and
// reports their number, or fails with a text that names the catalogue, keeping only the
// entries before the faulty element. Appending the same text again does the same again.
#include "tutorial_catalogue.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkEntry(const TutorialInfo &entry)
{
    require(entry.coverPath.endsWith(QLatin1String("/cover.jpg")));
    require(entry.markdownPath.endsWith(QLatin1String("/t.md")));
    // Both paths are the entry's folder with a file name added.
    require(entry.coverPath.chopped(10) == entry.markdownPath.chopped(5));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TutorialCatalogue catalogue;
    const LoadResult<qsizetype> first = catalogue.appendEntries(text);
    const qsizetype afterFirst = catalogue.entries().size();
    const qsizetype faultsAfterFirst = catalogue.faults().size();
    if (first.ok()) {
        // Every element is either listed or left out with what is wrong with it.
        require(first.value() == afterFirst + faultsAfterFirst);
        require(catalogue.faultNotice().isEmpty() == (faultsAfterFirst == 0));
    } else {
        require(first.errorText().startsWith(QLatin1String("Catalogue ")));
    }
    for (const TutorialInfo &entry : catalogue.entries())
        checkEntry(entry);

    const LoadResult<qsizetype> second = catalogue.appendEntries(text);
    require(second.ok() == first.ok());
    require(second.errorText() == first.errorText());
    require(catalogue.entries().size() == 2 * afterFirst);
    require(catalogue.faults().size() == 2 * faultsAfterFirst);
    for (qsizetype i = 0; i < afterFirst; ++i)
        require(catalogue.entries().at(i) == catalogue.entries().at(afterFirst + i));
    return 0;
}
