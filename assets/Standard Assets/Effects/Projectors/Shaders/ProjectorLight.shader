name: ProjectorLight
purpose: adds the projected light cookie to what lies below, fading with distance
blend: add
inputs: cookie texture, falloff texture, colour
