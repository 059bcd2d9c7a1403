#include "core/QQuery.h"

// QQuery has no behaviour of its own beyond storing its settings; this unit keeps it a compiled class
// of the core library like its siblings.
