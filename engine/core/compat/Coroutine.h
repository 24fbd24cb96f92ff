// The coroutine support library under one name, `engine::co`.
//
// C++20 puts it in <coroutine> as std::coroutine_handle, std::suspend_always
// and friends. The browser build's toolchain (clang 14 with libc++ 13) has
// only the coroutine TS's <experimental/coroutine>, whose names live in
// std::experimental, and clang 14 looks the promise machinery up there (and
// warns that it will stop doing so in LLVM 15: the web build turns that one
// warning off, see cmake/WebDependencies.cmake). Code that writes coroutines
// names these types as `co::coroutine_handle` etc.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
