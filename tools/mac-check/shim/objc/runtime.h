#pragma once
// GCC's runtime header defines object_getClass() inline by reading the object's class pointer
// through `id`, which ARC forbids. Its body is compiled here on a plain struct pointer under
// another name, and object_getClass() becomes a wrapper that ARC accepts.
#define object_getClass(parameter) object_getClass_gcc(MAC_CHECK_ARC_##parameter)
#define MAC_CHECK_ARC_id struct objc_object*
#include_next <objc/runtime.h>
#undef MAC_CHECK_ARC_id
#undef object_getClass

static inline Class object_getClass(id object) {
  return object_getClass_gcc((__bridge struct objc_object*)object);
}
