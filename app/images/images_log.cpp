/*
 * Defines the logging category used by the images code.
 */
#include "images/images_log.h"

Q_LOGGING_CATEGORY(lcImages, "ombrel.images")
