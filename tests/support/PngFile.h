#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// Writes test images as PNG files, RGBA, rows top first. False when the file
// could not be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

// An image whose top half has one colour and bottom half another: the halves
// tell whether a reader flipped it.
bool WriteTwoColourPng(const std::filesystem::path& file, int width, int height, std::array<std::uint8_t, 4> top,
                       std::array<std::uint8_t, 4> bottom);
