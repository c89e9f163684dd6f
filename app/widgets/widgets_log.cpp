/*
 * Defines the logging category lcWidgets, named ombrel.widgets, that the header declares.
 */
#include "widgets/widgets_log.h"

Q_LOGGING_CATEGORY(lcWidgets, "ombrel.widgets")
