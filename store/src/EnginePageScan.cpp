// The page scan of an embedded database file.
#include "store/EnginePageScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "plat/files.h"
#include "store/EngineSession.h"

namespace QuorvelUniDLL {

namespace {

// The page header of structure 12: type at 0, the page's own number at 12. The header page gives
// the page size at 16 and the structure's version at 18; a page inventory page (type 2) gives
// the number of pages it handed out at 24 and one bit per page from 28 (set: free).
const int kHeaderPageType = 1, kInventoryPageType = 2, kLastPageType = 10, kOds = 12;
const size_t kPageNumberAt = 12, kInventoryUsedAt = 24, kInventoryBitsAt = 28;

uint32_t Little(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

bool AllZero(const unsigned char* page, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (page[i] != 0)
            return false;
    return true;
}

// Reads the page (false when the file ends before it).
bool ReadPage(int fd, uint32_t number, size_t size, std::vector<unsigned char>& page) {
    page.resize(size);
    size_t got = 0;
    const off_t at = static_cast<off_t>(number) * static_cast<off_t>(size);
    while (got < size) {
        const ssize_t n = ::pread(fd, page.data() + got, size - got, at + static_cast<off_t>(got));
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

EnginePageScan Damaged(const CString& found) {
    EnginePageScan scan;
    scan.whole = false;
    scan.found = found;
    return scan;
}

} // namespace

EnginePageScan ScanEngineFilePages(const std::string& nativePath) {
    EnginePageScan scan;
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return scan;
    std::vector<unsigned char> page(1024);
    if (!ReadPage(fd, 0, page.size(), page) || page[0] != kHeaderPageType ||
        (Little(&page[18], 2) & 0x7fff) != kOds) {
        ::close(fd);
        return scan;
    }
    const size_t size = Little(&page[16], 2);
    if (size != 1024 && size != 2048 && size != 4096 && size != 8192 && size != 16384 && size != 32768) {
        ::close(fd);
        return scan;
    }
    const off_t length = ::lseek(fd, 0, SEEK_END);
    const uint32_t pages = static_cast<uint32_t>(length / static_cast<off_t>(size));
    // The pages each inventory page keeps; inventory s lies on page 1 (s = 0), else s * that - 1.
    const uint32_t perInventory = static_cast<uint32_t>((size - kInventoryBitsAt) * 8);
    std::vector<unsigned char> inventory;
    uint32_t inventoryPage = UINT32_MAX;
    bool inventoryKnown = false;
    for (uint32_t number = 0; number < pages; ++number) {
        if (!ReadPage(fd, number, size, page))
            break;
        if (AllZero(page.data(), size)) {
            const uint32_t sequence = number / perInventory;
            const uint32_t where = sequence == 0 ? 1 : sequence * perInventory - 1;
            if (where != inventoryPage) {
                inventoryPage = where;
                inventoryKnown = ReadPage(fd, where, size, inventory) && inventory[0] == kInventoryPageType &&
                                 Little(&inventory[kPageNumberAt], 4) == where;
            }
            const uint32_t bit = number % perInventory;
            // Only an inventory that is itself whole judges a page of zeros.
            if (inventoryKnown && bit < Little(&inventory[kInventoryUsedAt], 4) &&
                (inventory[kInventoryBitsAt + bit / 8] >> (bit % 8) & 1) == 0 && scan.unwrittenInUse++ == 0)
                scan.unwrittenFound.Format(
                    "stránka č. %u (z %u) je prázdná, ačkoli ji databáze používá: její obsah se ztratil",
                    number, pages);
            continue;
        }
        if (page[0] < kHeaderPageType || page[0] > kLastPageType ||
            Little(&page[kPageNumberAt], 4) != number) {
            ::close(fd);
            CString found;
            found.Format("stránka č. %u (z %u) neobsahuje to, co na ní databáze má: její obsah je přepsaný "
                         "nebo poškozený",
                         number, pages);
            return Damaged(found);
        }
        // Each inventory hands out pages within the file: one it counts beyond the end was cut off.
        if (page[0] == kInventoryPageType) {
            const uint32_t sequence = number == 1 ? 0 : (number + 1) / perInventory;
            const uint64_t end =
                static_cast<uint64_t>(sequence) * perInventory + Little(&page[kInventoryUsedAt], 4);
            if ((number == 1 || (number + 1) % perInventory == 0) && end > pages) {
                ::close(fd);
                CString found;
                found.Format("soubor je zkrácený: má %u stránek, databáze jich používá %u", pages,
                             static_cast<uint32_t>(end));
                return Damaged(found);
            }
        }
    }
    ::close(fd);
    if (length % static_cast<off_t>(size) != 0) {
        CString found;
        found.Format("soubor je zkrácený: jeho poslední stránka (č. %u) není celá", pages);
        return Damaged(found);
    }
    return scan;
}

EnginePageScan CheckEngineFilePages(const std::string& nativePath, bool validationFollows) {
    EnginePageScan scan = ScanEngineFilePages(nativePath);
    if (!scan.whole || scan.unwrittenInUse == 0 || validationFollows)
        return scan;
    CString error;
    if (ValidateEmbeddedDatabase(nativePath, error) == ValidationOutcome::damaged) {
        scan.whole = false;
        scan.found = scan.unwrittenFound;
    }
    return scan;
}

} // namespace QuorvelUniDLL
