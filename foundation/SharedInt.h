#pragma once

#include <atomic>
#include <cstdint>

// A 32-bit field that one thread reads while another writes it: an
// element's update state, which the drawing on the main thread polls while
// the recalculation writes it on a worker. Every access is atomic; a write
// releases what its thread did before it (the splines made, say) and a read
// acquires that, so a reader that sees the state cleared also sees the work
// it stands for. On this target both are plain moves. Otherwise it reads and
// assigns as the int it holds; left uninitialised by default, as an int is.
class SharedInt32 {
 public:
  SharedInt32() noexcept = default;
  constexpr SharedInt32(int32_t value) noexcept : itsValue(value) {}  // NOLINT(google-explicit-constructor)
  SharedInt32(const SharedInt32& other) noexcept : itsValue(other) {}
  SharedInt32& operator=(const SharedInt32& other) noexcept { return *this = static_cast<int32_t>(other); }
  SharedInt32& operator=(int32_t value) noexcept {
    Ref().store(value, std::memory_order_release);
    return *this;
  }
  operator int32_t() const noexcept { return Ref().load(std::memory_order_acquire); }  // NOLINT

 private:
  std::atomic_ref<int32_t> Ref() const noexcept { return std::atomic_ref<int32_t>(const_cast<int32_t&>(itsValue)); }
  int32_t itsValue;
};
