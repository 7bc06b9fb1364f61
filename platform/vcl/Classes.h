// The class library's base classes: TObject, TComponent (ownership and names), TStrings/TStringList.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
    // The class library's class name ("TLabel", "TMainForm"): texts are selected by it.
    virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns the components created with it as owner, in creation order, and frees them (last first).
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    std::string ClassName() const override { return "TComponent"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    TComponent* Owner() const { return FOwner; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    int ComponentCount() const { return (int)FComponents.size(); }
    TComponent* Components(int index) const { return FComponents.at(index).get(); }
    // The owned component of that name (compared without regard to ASCII letter case), or nullptr.
    // Virtual so that Find and every caller through a TComponent reach a form's index of the names.
    virtual TComponent* FindComponent(const std::string& name) const;
    template <class T> T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    // Frees an owned component now.
    void DestroyComponent(TComponent* component);

private:
    std::string FName;
    TComponent* FOwner;
    int FTag = 0;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

// A list of texts. Owners (controls) listen to changes through OnChanged.
class TStrings : public TObject {
public:
    std::string ClassName() const override { return "TStrings"; }
    int Count() const { return (int)Items().size(); }
    // Raises EStringListError "List index out of bounds (i)" outside 0..Count-1.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void Put(int index, const std::string& text);
    int Add(const std::string& text);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    int IndexOf(const std::string& text) const;
    void Assign(const std::vector<std::string>& items);
    // Takes a list that many controls show alike (the long lists of times) without copying it: it
    // is copied only when this one changes.
    void Assign(std::shared_ptr<const std::vector<std::string>> items);
    const std::vector<std::string>& Items() const;
    // All items, each followed by CR LF.
    std::string Text() const;
    // Splits at CR LF, LF or CR; a last line without a break counts too.
    void SetText(const std::string& text);
    // The lines of a regular file, or only its first maxLines lines: the rest is never read. The
    // file is opened without blocking; one that is missing, not a regular file, or whose lines
    // take more than MaxLoadBytes raises EFOpenError and leaves the items as they were.
    void LoadFromFile(const std::string& path, size_t maxLines = SIZE_MAX);
    // Writes every item followed by CR LF; the file is replaced only once it is written in full.
    // A path that names anything but a regular file raises EFCreateError and stays as it is.
    void SaveToFile(const std::string& path) const;
    static constexpr size_t MaxLoadBytes = 4u << 20;

    // What changed: the index of a replaced item, or -1 for any other change.
    std::function<void(int index)> OnChanged;

private:
    void Changed(int index) { if (OnChanged) OnChanged(index); }
    std::vector<std::string>& Own();
    // None while empty. Changed in place only when this list made it and holds it alone: a list
    // taken through Assign may have been made const, and a copy of this object shares it.
    std::shared_ptr<const std::vector<std::string>> FItems;
    bool FMade = false;
};

class TStringList : public TStrings {
public:
    std::string ClassName() const override { return "TStringList"; }
};
