#pragma once

#include <atomic>

// A pointer field that one thread reads while another may set it: an
// element's pictures, which a job makes on a worker the first time it draws
// them while the main thread draws the list or clears them. Every access is
// atomic; setting releases what its thread did to the object before, and a
// read acquires that. Otherwise it reads and assigns as the pointer it
// holds (it has the pointer's size), and it owns nothing.
template <class T>
class SharedPointer {
 public:
  constexpr SharedPointer(T* pointer = nullptr) noexcept : itsPointer(pointer) {}  // NOLINT(google-explicit-constructor)
  SharedPointer(const SharedPointer& other) noexcept : itsPointer(other) {}
  SharedPointer& operator=(const SharedPointer& other) noexcept { return *this = static_cast<T*>(other); }
  SharedPointer& operator=(T* pointer) noexcept {
    Ref().store(pointer, std::memory_order_release);
    return *this;
  }
  operator T*() const noexcept { return Ref().load(std::memory_order_acquire); }  // NOLINT
  T* operator->() const noexcept { return *this; }

  // The object pointed at, made first when there is none. Two threads that
  // both find none each make one; the first to set it wins and the other
  // deletes its own, so both answer the same object.
  T* GetOrMake() {
    T* present = *this;
    if (present != nullptr) return present;
    T* made = new T();
    if (Ref().compare_exchange_strong(present, made, std::memory_order_acq_rel, std::memory_order_acquire))
      return made;
    delete made;
    return present;
  }

 private:
  std::atomic_ref<T*> Ref() const noexcept { return std::atomic_ref<T*>(const_cast<T*&>(itsPointer)); }
  T* itsPointer;
};
