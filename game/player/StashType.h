// StashType: the size class of an item and of a hiding spot for random placement.
#pragma once

#include <cstdint>

enum class StashType : int32_t { Small = 0, Middle = 1, Big = 2 };
