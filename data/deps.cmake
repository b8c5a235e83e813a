# The preferences store enciphers through the engine's crypto module; the top list is XML; the
# other tables JSON.
target_link_libraries(wb_data PUBLIC wb_engine_crypto pugixml::pugixml nlohmann_json::nlohmann_json)
