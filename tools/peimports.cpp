// Reads the import tables of Windows programs and libraries on the build machine.
//
//   peimports mark-delay-directory FILE
//       Points the delay-import directory of FILE at the descriptors that open its
//       .didat section (the linker of this toolchain leaves the directory empty).
//   peimports check --dlls DIR[:DIR...] FILE...
//       Fails when an import of a FILE cannot be resolved: a library found in none of
//       the DIRs, a name or ordinal the library does not export, a delay-import slot
//       that does not point into the program's code, or an import-address slot that no
//       import descriptor owns (a slot the loader would leave as it is).
//
// Both 32-bit and 64-bit images are read; nothing of Windows is needed to build it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

const uint32_t kScnMemExecute = 0x20000000;
const uint32_t kScnCntCode = 0x00000020;
enum Directory
{
    kExport = 0,
    kImport = 1,
    kIat = 12,
    kDelayImport = 13
};

struct Section
{
    std::string name;
    uint32_t rva = 0, virtualSize = 0, rawSize = 0, rawOffset = 0, flags = 0;
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One PE image held in memory, with bounds-checked reads by RVA.
class PeImage
{
  public:
    bool Load(const std::string& path, std::string& error)
    {
        path_ = path;
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            error = "cannot be read";
            return false;
        }
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes_.size() < 0x40 || bytes_[0] != 'M' || bytes_[1] != 'Z')
        {
            error = "is not a PE image";
            return false;
        }
        peOffset_ = Read32(0x3c);
        if (peOffset_ + 24 > bytes_.size() || std::memcmp(&bytes_[peOffset_], "PE\0\0", 4) != 0)
        {
            error = "is not a PE image";
            return false;
        }
        uint16_t sections = Read16(peOffset_ + 6);
        uint16_t optionalSize = Read16(peOffset_ + 20);
        optional_ = peOffset_ + 24;
        uint16_t magic = Read16(optional_);
        if (magic != 0x10b && magic != 0x20b)
        {
            error = "has an unknown optional header";
            return false;
        }
        pe32plus_ = magic == 0x20b;
        imageBase_ = pe32plus_ ? Read64(optional_ + 24) : Read32(optional_ + 28);
        directoryCount_ = Read32(optional_ + (pe32plus_ ? 108 : 92));
        directories_ = optional_ + (pe32plus_ ? 112 : 96);
        size_t table = optional_ + optionalSize;
        for (uint16_t i = 0; i < sections; ++i)
        {
            size_t at = table + i * 40u;
            if (at + 40 > bytes_.size())
            {
                error = "has a cut section table";
                return false;
            }
            Section s;
            s.name.assign(reinterpret_cast<const char*>(&bytes_[at]),
                          strnlen(reinterpret_cast<const char*>(&bytes_[at]), 8));
            s.virtualSize = Read32(at + 8);
            s.rva = Read32(at + 12);
            s.rawSize = Read32(at + 16);
            s.rawOffset = Read32(at + 20);
            s.flags = Read32(at + 36);
            sections_.push_back(s);
        }
        return true;
    }

    const std::string& Path() const { return path_; }
    bool Is64() const { return pe32plus_; }
    uint64_t ImageBase() const { return imageBase_; }
    size_t ThunkSize() const { return pe32plus_ ? 8 : 4; }

    bool DirectoryEntry(int index, uint32_t& rva, uint32_t& size) const
    {
        if (static_cast<uint32_t>(index) >= directoryCount_)
            return false;
        rva = Read32(directories_ + index * 8u);
        size = Read32(directories_ + index * 8u + 4);
        return rva != 0;
    }

    void SetDirectoryEntry(int index, uint32_t rva, uint32_t size)
    {
        Write32(directories_ + index * 8u, rva);
        Write32(directories_ + index * 8u + 4, size);
    }

    const Section* FindSection(const std::string& name) const
    {
        for (const Section& s : sections_)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    const Section* SectionOf(uint32_t rva) const
    {
        for (const Section& s : sections_)
            if (rva >= s.rva && rva < s.rva + std::max(s.virtualSize, s.rawSize))
                return &s;
        return nullptr;
    }

    // File offset of an RVA, or 0 when it lies outside the file's data.
    size_t Offset(uint32_t rva, size_t length = 1) const
    {
        const Section* s = SectionOf(rva);
        if (!s || rva - s->rva + length > s->rawSize)
            return 0;
        size_t at = s->rawOffset + (rva - s->rva);
        return at + length <= bytes_.size() ? at : 0;
    }

    bool ReadAt(uint32_t rva, uint32_t& value) const
    {
        size_t at = Offset(rva, 4);
        if (!at)
            return false;
        value = Read32(at);
        return true;
    }

    bool ReadThunk(uint32_t rva, uint64_t& value) const
    {
        size_t at = Offset(rva, ThunkSize());
        if (!at)
            return false;
        value = pe32plus_ ? Read64(at) : Read32(at);
        return true;
    }

    bool ReadString(uint32_t rva, std::string& text) const
    {
        size_t at = Offset(rva);
        if (!at)
            return false;
        size_t end = at;
        while (end < bytes_.size() && bytes_[end] != 0)
            ++end;
        if (end == bytes_.size())
            return false;
        text.assign(reinterpret_cast<const char*>(&bytes_[at]), end - at);
        return true;
    }

    bool Save() const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        return static_cast<bool>(out);
    }

  private:
    uint16_t Read16(size_t at) const
    {
        return at + 2 <= bytes_.size() ? static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8) : 0;
    }
    uint32_t Read32(size_t at) const
    {
        if (at + 4 > bytes_.size())
            return 0;
        return static_cast<uint32_t>(bytes_[at]) | static_cast<uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<uint32_t>(bytes_[at + 2]) << 16 | static_cast<uint32_t>(bytes_[at + 3]) << 24;
    }
    uint64_t Read64(size_t at) const { return Read32(at) | static_cast<uint64_t>(Read32(at + 4)) << 32; }
    void Write32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }

    std::string path_;
    std::vector<unsigned char> bytes_;
    size_t peOffset_ = 0, optional_ = 0, directories_ = 0;
    uint32_t directoryCount_ = 0;
    bool pe32plus_ = false;
    uint64_t imageBase_ = 0;
    std::vector<Section> sections_;
};

// The names and ordinals a library exports.
struct Exports
{
    bool found = false;
    std::set<std::string> names;
    std::set<uint32_t> ordinals;
};

Exports ReadExports(const std::string& path)
{
    Exports result;
    PeImage image;
    std::string error;
    if (!image.Load(path, error))
        return result;
    result.found = true;
    uint32_t rva = 0, size = 0;
    if (!image.DirectoryEntry(kExport, rva, size))
        return result;
    uint32_t base = 0, functionCount = 0, nameCount = 0, functions = 0, names = 0;
    image.ReadAt(rva + 16, base);
    image.ReadAt(rva + 20, functionCount);
    image.ReadAt(rva + 24, nameCount);
    image.ReadAt(rva + 28, functions);
    image.ReadAt(rva + 32, names);
    for (uint32_t i = 0; i < functionCount; ++i)
    {
        uint32_t address = 0;
        if (image.ReadAt(functions + 4 * i, address) && address != 0)
            result.ordinals.insert(base + i);
    }
    for (uint32_t i = 0; i < nameCount; ++i)
    {
        uint32_t nameRva = 0;
        std::string name;
        if (image.ReadAt(names + 4 * i, nameRva) && image.ReadString(nameRva, name))
            result.names.insert(name);
    }
    return result;
}

class Checker
{
  public:
    explicit Checker(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}

    int Check(const std::string& path)
    {
        PeImage image;
        std::string error;
        if (!image.Load(path, error))
            return Fail(path, error);
        int failures = 0;
        failures += CheckImports(image);
        failures += CheckDelayImports(image);
        return failures;
    }

  private:
    int Fail(const std::string& path, const std::string& what)
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
        return 1;
    }

    const Exports& Library(const std::string& name)
    {
        std::string key = Lower(name);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        Exports exports;
        for (const std::string& dir : dirs_)
        {
            std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
            if (!listing)
                continue;
            while (dirent* entry = readdir(listing.get()))
                if (Lower(entry->d_name) == key)
                {
                    exports = ReadExports(dir + "/" + entry->d_name);
                    break;
                }
            if (exports.found)
                break;
        }
        return cache_[key] = exports;
    }

    // One table of name or ordinal thunks; ordinals carry the top bit.
    int CheckNames(const PeImage& image, const std::string& dll, uint32_t nameTable, const char* kind)
    {
        const Exports& exports = Library(dll);
        if (!exports.found)
            return Fail(image.Path(), std::string(kind) + " library " + dll + " is not found");
        int failures = 0;
        uint64_t ordinalFlag = image.Is64() ? 0x8000000000000000ull : 0x80000000ull;
        for (uint32_t at = nameTable;; at += static_cast<uint32_t>(image.ThunkSize()))
        {
            uint64_t thunk = 0;
            if (!image.ReadThunk(at, thunk))
                return failures + Fail(image.Path(), std::string(kind) + " table of " + dll + " is cut");
            if (thunk == 0)
                break;
            if (thunk & ordinalFlag)
            {
                uint32_t ordinal = static_cast<uint32_t>(thunk & 0xffff);
                if (!exports.ordinals.count(ordinal))
                    failures += Fail(image.Path(), dll + " exports no ordinal " + std::to_string(ordinal));
                continue;
            }
            std::string name;
            if (!image.ReadString(static_cast<uint32_t>(thunk) + 2, name))
                return failures + Fail(image.Path(), std::string(kind) + " name of " + dll + " is cut");
            if (!exports.names.count(name))
                failures += Fail(image.Path(), dll + " does not export " + name + " (" + kind + ")");
        }
        return failures;
    }

    int CheckImports(const PeImage& image)
    {
        uint32_t rva = 0, size = 0;
        if (!image.DirectoryEntry(kImport, rva, size))
            return 0;
        int failures = 0;
        std::set<uint32_t> ownedSlots;
        for (uint32_t at = rva;; at += 20)
        {
            uint32_t lookup = 0, name = 0, slots = 0;
            if (!image.ReadAt(at, lookup) || !image.ReadAt(at + 12, name) || !image.ReadAt(at + 16, slots))
                return failures + Fail(image.Path(), "import directory is cut");
            if (name == 0 && slots == 0)
                break;
            std::string dll;
            if (!image.ReadString(name, dll))
                return failures + Fail(image.Path(), "import library name is cut");
            failures += CheckNames(image, dll, lookup ? lookup : slots, "import");
            for (uint32_t slot = slots;; slot += static_cast<uint32_t>(image.ThunkSize()))
            {
                uint64_t value = 0;
                ownedSlots.insert(slot);
                if (!image.ReadThunk(slot, value) || value == 0)
                    break;
            }
        }
        // The loader fills only the slots that descriptors name: any other slot of the
        // import-address table stays as the linker wrote it.
        uint32_t iat = 0, iatSize = 0;
        if (image.DirectoryEntry(kIat, iat, iatSize))
            for (uint32_t slot = iat; slot + image.ThunkSize() <= iat + iatSize;
                 slot += static_cast<uint32_t>(image.ThunkSize()))
                if (!ownedSlots.count(slot))
                {
                    char text[96];
                    std::snprintf(text, sizeof text, "import-address slot at RVA 0x%x belongs to no import",
                                  slot);
                    failures += Fail(image.Path(), text);
                }
        return failures;
    }

    int CheckDelayImports(const PeImage& image)
    {
        uint32_t rva = 0, size = 0;
        if (!image.DirectoryEntry(kDelayImport, rva, size))
        {
            if (image.FindSection(".didat"))
                return Fail(image.Path(), "has delay-import tables but no delay-import directory");
            return 0;
        }
        int failures = 0;
        for (uint32_t at = rva;; at += 32)
        {
            uint32_t attributes = 0, name = 0, slots = 0, names = 0;
            if (!image.ReadAt(at, attributes) || !image.ReadAt(at + 4, name) ||
                !image.ReadAt(at + 12, slots) || !image.ReadAt(at + 16, names))
                return failures + Fail(image.Path(), "delay-import directory is cut");
            if (name == 0)
                break;
            std::string dll;
            if ((attributes & 1) == 0 || !image.ReadString(name, dll))
                return failures + Fail(image.Path(), "delay-import descriptor is not RVA-based");
            failures += CheckNames(image, dll, names, "delay import");
            // Before the first call each slot holds the address of the code that loads
            // the library; a slot that holds anything else is a crash at that call.
            for (uint32_t i = 0;; ++i)
            {
                uint64_t nameThunk = 0, target = 0;
                uint32_t step = static_cast<uint32_t>(i * image.ThunkSize());
                if (!image.ReadThunk(names + step, nameThunk) || nameThunk == 0)
                    break;
                const Section* code = nullptr;
                if (image.ReadThunk(slots + step, target) && target >= image.ImageBase())
                    code = image.SectionOf(static_cast<uint32_t>(target - image.ImageBase()));
                if (!code || !(code->flags & (kScnMemExecute | kScnCntCode)))
                {
                    char text[128];
                    std::snprintf(text, sizeof text,
                                  "delay-import slot %u of %s holds 0x%llx, not its loader code", i,
                                  dll.c_str(), static_cast<unsigned long long>(target));
                    failures += Fail(image.Path(), text);
                }
            }
        }
        return failures;
    }

    std::vector<std::string> dirs_;
    std::map<std::string, Exports> cache_;
};

int MarkDelayDirectory(const std::string& path)
{
    PeImage image;
    std::string error;
    if (!image.Load(path, error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    const Section* tables = image.FindSection(".didat");
    if (!tables)
        return 0;
    uint32_t count = 0;
    for (;; ++count)
    {
        uint32_t name = 0;
        if (!image.ReadAt(tables->rva + 32 * count + 4, name))
        {
            std::fprintf(stderr, "%s: delay-import descriptors without an end\n", path.c_str());
            return 1;
        }
        if (name == 0)
            break;
    }
    image.SetDirectoryEntry(kDelayImport, tables->rva, 32 * (count + 1));
    return image.Save() ? 0 : 1;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

int Usage()
{
    std::fprintf(stderr, "usage: peimports mark-delay-directory FILE\n"
                         "       peimports check --dlls DIR[:DIR...] FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "mark-delay-directory") == 0)
        return MarkDelayDirectory(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "check") == 0 && std::strcmp(argv[2], "--dlls") == 0)
    {
        Checker checker(Split(argv[3], ':'));
        int failures = 0;
        for (int i = 4; i < argc; ++i)
            failures += checker.Check(argv[i]);
        if (failures == 0)
            std::printf("imports resolve: %d files\n", argc - 4);
        return failures ? 1 : 0;
    }
    return Usage();
}
