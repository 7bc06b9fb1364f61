/*
 * Implements component ownership and the copy-on-write string list. A TComponent adds itself to
 * its owner's list when it is built and removes itself when it is destroyed. So an owner that dies
 * frees its children, and a child freed first leaves no stale entry. TStrings keeps its items
 * behind a shared pointer, which other lists or a copy of this object may share. Every change goes
 * through Own(), which gets a private copy first, then reports through OnChanged: the replaced
 * index for Put, and -1 for everything else.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/vcl/SysUtils.h"

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    // The owner's unique_ptr now holds this object. The destructor below releases that pointer
    // before erasing it, so the object is never freed twice.
    if (FOwner) FOwner->FComponents.emplace_back(this);
}

TComponent::~TComponent() {
    // Children go last first. Each one is popped before it is reset, so the child's own search of
    // this list in its destructor finds nothing.
    while (!FComponents.empty()) {
        std::unique_ptr<TComponent> last = std::move(FComponents.back());
        FComponents.pop_back();
        last.reset();
    }
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == this) {
                // This uses release, not reset: this object is already being destroyed, so the
                // owner's pointer must give it up without deleting it.
                siblings[i].release();
                siblings.erase(siblings.begin() + i);
                break;
            }
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (auto& c : FComponents)
        if (SameText(c->FName, name)) return c.get();
    return nullptr;
}

void TComponent::DestroyComponent(TComponent* component) {
    for (auto& c : FComponents)
        if (c.get() == component) {
            // Returning at once matters: the delete erased the entry, so the loop's iterator is no
            // longer valid.
            delete component;  // its destructor takes it off this list
            return;
        }
}

static void CheckIndex(int index, int count) {
    if (index < 0 || index >= count)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::vector<std::string>& TStrings::Items() const {
    static const std::vector<std::string> none;
    return FItems ? *FItems : none;
}

std::vector<std::string>& TStrings::Own() {
    // Copies when the vector came from Assign(shared_ptr) (FMade false) or when a copy of this
    // object shares it (use_count above 1). For example, after Assign(shared) then Add("x"), the
    // shared list stays as it was and this one gets its own copy plus "x".
    if (!FMade || FItems.use_count() > 1) {
        FItems = std::make_shared<std::vector<std::string>>(Items());
        FMade = true;
    }
    // The const_cast only reaches a vector that this object made itself and holds alone, as the
    // check above ensures.
    return const_cast<std::vector<std::string>&>(*FItems);
}

const std::string& TStrings::Strings(int index) const {
    CheckIndex(index, Count());
    return Items()[index];
}

void TStrings::Put(int index, const std::string& text) {
    CheckIndex(index, Count());
    Own()[index] = text;
    Changed(index);
}

int TStrings::Add(const std::string& text) {
    Own().push_back(text);
    Changed(-1);
    return Count() - 1;
}

void TStrings::Insert(int index, const std::string& text) {
    // Index Count is allowed and appends. Any other index outside 0..Count goes to CheckIndex,
    // which raises.
    if (index < 0 || index > Count()) CheckIndex(index, Count());
    auto& items = Own();
    items.insert(items.begin() + index, text);
    Changed(-1);
}

void TStrings::Delete(int index) {
    CheckIndex(index, Count());
    auto& items = Own();
    items.erase(items.begin() + index);
    Changed(-1);
}

void TStrings::Clear() {
    // Clearing an empty list raises no OnChanged.
    if (!Count()) return;
    FItems.reset();
    FMade = false;
    Changed(-1);
}

int TStrings::IndexOf(const std::string& text) const {
    const auto& items = Items();
    auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : int(it - items.begin());
}

void TStrings::Assign(const std::vector<std::string>& items) {
    // An empty vector stores no pointer, so an empty list always holds none, as Items() and Own()
    // expect.
    FItems = items.empty() ? nullptr : std::make_shared<std::vector<std::string>>(items);
    FMade = FItems != nullptr;
    Changed(-1);
}

void TStrings::Assign(std::shared_ptr<const std::vector<std::string>> items) {
    FItems = std::move(items);
    FMade = false;
    Changed(-1);
}

std::string TStrings::Text() const {
    std::string out;
    // For example, items "a","b" give "a\r\nb\r\n", and an empty list gives "".
    for (auto& s : Items()) out += s + "\r\n";
    return out;
}

void TStrings::SetText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CR LF counts as one break: "a\r\nb" gives "a","b", not "a","","b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // "a\n" yields just "a", "\n\n" yields two empty lines, and an empty text yields no items.
    if (start < text.size()) lines.push_back(text.substr(start));
    Assign(lines);
}

void TStrings::LoadFromFile(const std::string& path, size_t maxLines) {
    const FileBytes file = ReadRegularFileLines(path, maxLines, MaxLoadBytes);
    const std::string quoted = "\"" + path + "\"";
    switch (file.Status) {
    case FileStatus::Ok: break;
    case FileStatus::NotRegular: throw EFOpenError("Cannot open file " + quoted + ". Not a regular file");
    case FileStatus::TooLarge: throw EFOpenError("Cannot open file " + quoted + ". File too large");
    case FileStatus::Missing: throw EFOpenError("Cannot open file " + quoted);
    default: throw EFOpenError("Cannot read file " + quoted);
    }
    // The items change only after a successful read, so any error above leaves them untouched.
    SetText(file.Bytes);
}

void TStrings::SaveToFile(const std::string& path) const {
    CheckFileCreated(WriteRegularFile(path, Text()), path);
}
