/*
 * Names a parameter's type from the variant index, so the cases must follow Value's alternative
 * order.
 */
#include "sdk/analytics/Parameter.h"

namespace sdk::analytics {

std::string_view Parameter::TypeName() const {
    switch (_value.index()) {
        case 0: return "double";
        case 1: return "int32";
        case 2: return "int64";
        default: return "string";
    }
}

}  // namespace sdk::analytics
