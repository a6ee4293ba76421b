/*
 * Defines the contents text; the header's extern gives the const external linkage.
 */
#include "show/contents.h"

const std::string_view ContentsText = "\f\f\f\f\f";
