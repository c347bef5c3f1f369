/*
 * Hands out one changeable options object, built with its defaults on first use.
 */
#include "shell/LaunchOptions.h"

LaunchOptions& LaunchOptions::Current() {
    static LaunchOptions options;
    return options;
}
