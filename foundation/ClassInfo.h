// Run-time class records.
//
// Every class of the program carries one static ClassInfo that names it and
// lists its direct base classes with their offsets. The first virtual
// operation of every class, GetClassInfo, answers the record of the object's
// own class, so the record is the object's dynamic type: kinship tests
// (IsClassDerivedFrom) and pointer conversions between base and derived parts
// (CastToClass) go through it and never through the compiler's type info.
// Kinship tests compare record addresses only.
//
// Declaring a class:
//
//   class XThing {                       // a class without a registered base
//     SPIRELLE_ROOT_CLASS_INFO           // first in the body: GetClassInfo
//    public:                             // becomes the first virtual slot
//     virtual ~XThing();
//     ...
//   };
//   class XCut : public XElement, public XMixIn {
//     SPIRELLE_CLASS_INFO                // overrides GetClassInfo
//     ...
//   };
//
// and in the class's .cpp file, at namespace scope:
//
//   SPIRELLE_REGISTER_CLASS(XThing)
//   SPIRELLE_REGISTER_CLASS(XCut, XElement, XMixIn)   // direct bases in order
//
// The record's name, size and base list are constant-initialised, so they
// are valid even before static initialisers run; the base offsets are
// computed and the record is linked into the registry by a static initialiser
// of that file. Virtual base classes are not supported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ClassInfo {
  const char* name;               // the class name as declared
  uint64_t instanceSize;          // sizeof one object
  const ClassInfo* const* bases;  // direct bases, primary first, null-terminated
  const int16_t* baseOffsets;     // one per base: offset of its part in an object
  uint64_t reserved;              // 0, unused
  const ClassInfo* next;          // registry link, newest first
};

// Fills the record (reserved = 0) and pushes it onto the head of the registry.
// bases may be null for a root class (treated as an empty list).
void RegisterClassInfo(ClassInfo* record, const char* name, uint64_t instanceSize,
                       const ClassInfo* const* bases, const int16_t* baseOffsets);
// Run at exit for every registered class; does nothing.
void ReleaseClassInfo();

// Head of the registry list (the record registered last), or null.
const ClassInfo* GetClassInfoListHead();
// The registered record with exactly that name, or null (a walk of the list;
// not for hot paths).
const ClassInfo* FindClassInfoByName(const char* name);

// True when record is target or any of its bases (depth first, in list order)
// derives from target. False for null arguments.
bool IsClassDerivedFrom(const ClassInfo* record, const ClassInfo* target);
// Offset of target's part within an object of record's class: 0 when record is
// target; else the first base, depth first, through which target is reached
// adds its own offset. False (offset untouched) when target is not a base.
bool GetBaseClassOffset(const ClassInfo* record, const ClassInfo* target, int16_t* offset);
// Converts a pointer to the staticClass part of an object whose dynamic class
// is dynamicRecord into a pointer to its targetClass part; null when either
// class is not a base of the dynamic class (or for a null pointer).
void* CastToClass(const ClassInfo* dynamicRecord, void* pointer, const ClassInfo* staticClass,
                  const ClassInfo* targetClass);

// Typed helpers over the registry. Static is the class the pointer is typed
// as; it must have a record of its own or share its primary base's record at
// offset 0 (as CPtrArray<T> does).
template <class Target, class Static>
inline bool IsKindOf(const Static* object) {
  return object != nullptr &&
         IsClassDerivedFrom(object->GetClassInfo(), &std::remove_cv_t<Target>::sClassInfo);
}

template <class Target, class Static>
inline Target* CheckedCast(Static* object) {
  if (object == nullptr) return nullptr;
  using S = std::remove_cv_t<Static>;
  using T = std::remove_cv_t<Target>;
  return static_cast<Target*>(
      CastToClass(object->GetClassInfo(), const_cast<S*>(object), &S::sClassInfo, &T::sClassInfo));
}

// ---------------------------------------------------------------------------
// Declaration and registration macros.

// In the body of a class with no registered base. Leaves the access public.
#define SPIRELLE_ROOT_CLASS_INFO \
 public:                         \
  static ClassInfo sClassInfo;   \
  virtual const ClassInfo* GetClassInfo() const;

// In the body of a class derived from registered classes. Leaves the access public.
#define SPIRELLE_CLASS_INFO    \
 public:                       \
  static ClassInfo sClassInfo; \
  const ClassInfo* GetClassInfo() const override;

namespace classinfo_detail {

template <class D, class... B>
struct Bases {
  static constexpr const ClassInfo* list[sizeof...(B) + 1] = {&B::sClassInfo..., nullptr};
  static inline int16_t offsets[sizeof...(B) + 1] = {};
};

// Offset of the B part in a D object. Computed on uninitialised storage: an
// upcast to a non-virtual base is pure address arithmetic and reads nothing.
template <class D, class B>
std::ptrdiff_t BaseOffset() {
  static_assert(std::is_base_of_v<B, D>, "not a base class");
  alignas(D) static unsigned char storage[sizeof(D)];
  D* derived = reinterpret_cast<D*>(storage);
  B* base = derived;
  return reinterpret_cast<unsigned char*>(base) - storage;
}

// Stops the program at start-up when an offset does not fit the record.
void CheckOffset(const char* className, std::ptrdiff_t offset);

template <class D, class... B>
struct Registrar {
  Registrar(ClassInfo* record, const char* name) {
    int i = 0;
    ((CheckOffset(name, BaseOffset<D, B>()),
      Bases<D, B...>::offsets[i++] = static_cast<int16_t>(BaseOffset<D, B>())),
     ...);
    (void)i;
    RegisterClassInfo(record, name, sizeof(D), Bases<D, B...>::list, Bases<D, B...>::offsets);
  }
};

template <class D, class... B>
constexpr ClassInfo MakeRecord(const char* name) {
  return ClassInfo{name, sizeof(D), Bases<D, B...>::list, Bases<D, B...>::offsets, 0, nullptr};
}

}  // namespace classinfo_detail

#define SPIRELLE_CI_CONCAT2(a, b) a##b
#define SPIRELLE_CI_CONCAT(a, b) SPIRELLE_CI_CONCAT2(a, b)

// At namespace scope in the class's .cpp file: defines the record and
// GetClassInfo, and registers the record at static initialisation. The
// arguments after the class are its direct registered bases, in declaration
// order.
#define SPIRELLE_REGISTER_CLASS(Cls, ...)                                                 \
  constinit ClassInfo Cls::sClassInfo =                                                   \
      ::classinfo_detail::MakeRecord<Cls __VA_OPT__(, ) __VA_ARGS__>(#Cls);               \
  const ClassInfo* Cls::GetClassInfo() const {                                            \
    return &Cls::sClassInfo;                                                              \
  }                                                                                       \
  namespace {                                                                             \
  const ::classinfo_detail::Registrar<Cls __VA_OPT__(, ) __VA_ARGS__> SPIRELLE_CI_CONCAT( \
      sClassRegistrar_, __LINE__)(&Cls::sClassInfo, #Cls);                                \
  }

// A record that only makes a class name known to the registry (no code of
// the class exists): name and size, no bases.
#define SPIRELLE_REGISTER_NAME_ONLY(variable, nameText, size)                                                \
  constinit ClassInfo variable = ClassInfo{nameText, size, nullptr, nullptr, 0, nullptr};                    \
  namespace {                                                                                                \
  const bool SPIRELLE_CI_CONCAT(sNameRegistrar_,                                                             \
                                __LINE__) = (RegisterClassInfo(&variable, nameText, size, nullptr, nullptr), \
                                             true);                                                          \
  }
