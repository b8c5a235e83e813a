# The preferences store enciphers with libcrypto; the top list is XML; the other tables JSON.
target_link_libraries(wb_data PUBLIC OpenSSL::Crypto pugixml::pugixml nlohmann_json::nlohmann_json)
