#!/usr/bin/env python3
"""Writes content/Config/LanguageData.json from the table below (one row per key, one column
per language), so that every language carries every key and a missing translation is caught
here rather than shown as "+_+"."""
import json
import os
import sys

LANGS = ["en", "zh", "zh_t", "ja", "ko"]
NAMES = {"en": "English", "zh": "简体中文", "zh_t": "繁體中文", "ja": "日本語", "ko": "한국어"}

T = [
    # key, en, zh, zh_t, ja, ko
    ("popup.06", "The host has started the match!", "主机已开始比赛！", "主機已開始比賽！", "ホストが試合を開始しました！", "호스트가 경기를 시작했습니다!"),
    ("popup.07", "At least 2 players are needed to start.", "至少需要 2 名玩家才能开始。", "至少需要 2 名玩家才能開始。", "開始するには2人以上のプレイヤーが必要です。", "시작하려면 플레이어가 2명 이상 필요합니다."),
    ("popup.09", "Not enough gold.", "金币不足。", "金幣不足。", "ゴールドが足りません。", "골드가 부족합니다."),
    ("popup.10", "Purchase complete!", "购买成功！", "購買成功！", "購入しました！", "구매 완료!"),
    ("popup.12", "Press back again to quit.", "再按一次返回键退出游戏。", "再按一次返回鍵離開遊戲。", "もう一度押すと終了します。", "한 번 더 누르면 종료됩니다."),
    ("popup.14", "Use this hero's arena first.", "请先使用该英雄所属的场地。", "請先使用該英雄所屬的場地。", "先にこのヒーローのアリーナを使用してください。", "먼저 이 영웅의 경기장을 사용하세요."),
    ("popup.15", "Buy this hero's arena first.", "请先购买该英雄所属的场地。", "請先購買該英雄所屬的場地。", "先にこのヒーローのアリーナを購入してください。", "먼저 이 영웅의 경기장을 구매하세요."),
    ("popup.round", "Round {0}", "第 {0} 回合", "第 {0} 回合", "ラウンド {0}", "{0}라운드"),
    ("popup.ready", "Ready!", "准备！", "準備！", "よーい！", "준비!"),
    ("popup.hostSilent", "The host is not answering.", "主机没有响应。", "主機沒有回應。", "ホストから応答がありません。", "호스트가 응답하지 않습니다."),
    ("result.01", "Level {0} failed. Try again!", "第 {0} 关挑战失败，再试一次吧！", "第 {0} 關挑戰失敗，再試一次吧！", "レベル {0} 失敗…もう一度挑戦しよう！", "레벨 {0} 실패! 다시 도전해 보세요!"),
    ("result.02", "Level {0} cleared!", "第 {0} 关通过！", "第 {0} 關通過！", "レベル {0} クリア！", "레벨 {0} 통과!"),
    ("result.03", "Level {0} perfect! This run {1}.{2:000}s, best {3}.{4:000}s",
     "第 {0} 关完美通过！本次 {1}.{2:000} 秒，最佳 {3}.{4:000} 秒",
     "第 {0} 關完美通過！本次 {1}.{2:000} 秒，最佳 {3}.{4:000} 秒",
     "レベル {0} パーフェクト！今回 {1}.{2:000}秒、ベスト {3}.{4:000}秒",
     "레벨 {0} 퍼펙트! 이번 기록 {1}.{2:000}초, 최고 기록 {3}.{4:000}초"),
    ("misson.00", "Level {0}", "第 {0} 关", "第 {0} 關", "レベル {0}", "레벨 {0}"),
    ("misson.best_time", "Best round: {0}.{1:000}s", "最快回合：{0}.{1:000} 秒", "最快回合：{0}.{1:000} 秒", "最速ラウンド：{0}.{1:000}秒", "최고 라운드: {0}.{1:000}초"),
    ("misson.no_best_record", "Best round: none yet", "最快回合：暂无记录", "最快回合：尚無紀錄", "最速ラウンド：記録なし", "최고 라운드: 기록 없음"),
    ("misson.pass_time", "Best 3 rounds: {0}.{1:000}s", "三回合最佳：{0}.{1:000} 秒", "三回合最佳：{0}.{1:000} 秒", "3ラウンド最速：{0}.{1:000}秒", "3라운드 최고: {0}.{1:000}초"),
    ("misson.no_pass_record", "Best 3 rounds: none yet", "三回合最佳：暂无记录", "三回合最佳：尚無紀錄", "3ラウンド最速：記録なし", "3라운드 최고: 기록 없음"),
    ("misson.title", "Missions", "闯关任务", "闖關任務", "ミッション", "미션"),
    ("misson.locked", "Win 2 stars on the level before", "上一关获得 2 颗星解锁", "上一關獲得 2 顆星解鎖", "前のレベルで星2つを獲得すると解放", "이전 레벨에서 별 2개를 얻으면 열립니다"),
    ("mall.btn01", "Use", "使用", "使用", "使用する", "사용"),
    ("mall.btn02", "In use", "使用中", "使用中", "使用中", "사용 중"),
    ("mall.title", "Shop", "商店", "商店", "ショップ", "상점"),
    ("mall.arenas", "Arenas", "场地", "場地", "アリーナ", "경기장"),
    ("mall.heroes", "Heroes", "英雄", "英雄", "ヒーロー", "영웅"),
    ("mall.back", "Back", "返回", "返回", "戻る", "뒤로"),
    ("mall.name.Pt_2000", "Meadow", "青青草原", "青青草原", "草原", "초원"),
    ("mall.name.Pt_2010", "Desert", "金色沙漠", "金色沙漠", "砂漠", "사막"),
    ("mall.name.Pt_2020", "Glacier", "冰川", "冰川", "氷河", "빙하"),
    ("mall.name.Pt_2030", "Volcano", "火山", "火山", "火山", "화산"),
    ("mall.note.buyArena", "Buy this arena to unlock its heroes", "购买该场地即可解锁它的英雄", "購買該場地即可解鎖它的英雄", "このアリーナを購入するとヒーローが解放されます", "이 경기장을 구매하면 영웅이 열립니다"),
    ("mall.note.useArena", "Use this arena to drive its heroes", "使用该场地后才能驾驶它的英雄", "使用該場地後才能駕駛它的英雄", "このアリーナを使用するとヒーローに乗れます", "이 경기장을 사용해야 영웅을 탈 수 있습니다"),
    ("mall.hints.arenas",
     "\u2190 \u2192 browse    Enter buy / use    \u2193 heroes    \u2191 / Esc back",
     "\u2190 \u2192 浏览    回车 购买 / 使用    \u2193 英雄    \u2191 / Esc 返回",
     "\u2190 \u2192 瀏覽    Enter 購買 / 使用    \u2193 英雄    \u2191 / Esc 返回",
     "\u2190 \u2192 選択    Enter 購入 / 使用    \u2193 ヒーロー    \u2191 / Esc 戻る",
     "\u2190 \u2192 둘러보기    Enter 구매 / 사용    \u2193 영웅    \u2191 / Esc 뒤로"),
    ("mall.hints.heroes",
     "\u2190 \u2192 browse    Enter buy / use    \u2191 / Esc arenas",
     "\u2190 \u2192 浏览    回车 购买 / 使用    \u2191 / Esc 返回场地",
     "\u2190 \u2192 瀏覽    Enter 購買 / 使用    \u2191 / Esc 返回場地",
     "\u2190 \u2192 選択    Enter 購入 / 使用    \u2191 / Esc アリーナへ",
     "\u2190 \u2192 둘러보기    Enter 구매 / 사용    \u2191 / Esc 경기장으로"),
    ("menu.multi", "Same Screen", "同屏对战", "同屏對戰", "みんなで対戦", "한 화면 대전"),
    ("menu.mission", "Missions", "闯关任务", "闖關任務", "ミッション", "미션"),
    ("menu.join", "Join LAN Game", "加入局域网游戏", "加入區域網路遊戲", "LANゲームに参加", "LAN 게임 참가"),
    ("menu.host", "Host LAN Game", "创建局域网游戏", "建立區域網路遊戲", "LANゲームを作成", "LAN 게임 만들기"),
    ("menu.heroes", "Heroes", "英雄", "英雄", "ヒーロー", "영웅"),
    ("menu.display", "Resolution", "分辨率", "解析度", "解像度", "해상도"),
    ("menu.record", "Record Video", "录制视频", "錄製影片", "動画を録画", "영상 녹화"),
    ("menu.settings", "Settings", "设置", "設定", "設定", "설정"),
    ("menu.freegold", "Free Gold", "免费金币", "免費金幣", "無料ゴールド", "무료 골드"),
    ("menu.leaderboard", "Leaderboard", "排行榜", "排行榜", "ランキング", "순위표"),
    ("menu.achievements", "Achievements", "成就", "成就", "実績", "업적"),
    ("seat.start", "Start", "开始", "開始", "スタート", "시작"),
    ("seat.join", "Press to join", "按键加入", "按鍵加入", "ボタンで参加", "버튼을 눌러 참가"),
    ("seat.auto", "Autopilot", "自动驾驶", "自動駕駛", "オート操縦", "자동 조종"),
    ("seat.go", "Go", "前进", "前進", "進む", "전진"),
    ("seat.turn", "Turn", "转向", "轉向", "反転", "방향 전환"),
    ("result.next", "Next Level", "下一关", "下一關", "次のレベル", "다음 레벨"),
    ("result.retry", "Retry", "再来一次", "再來一次", "リトライ", "다시 하기"),
    ("result.home", "Home", "主页", "主頁", "ホーム", "홈"),
    ("result.double", "Watch for 2x gold", "看视频金币翻倍", "看影片金幣翻倍", "動画を見てゴールド2倍", "영상 보고 골드 2배"),
    ("result.winner", "Winner", "胜者", "勝者", "勝者", "승자"),
    ("menu.more", "Coming Soon", "敬请期待", "敬請期待", "近日公開", "곧 공개"),
    ("menu.hints", "\u2190 \u2192 choose    \u2193 / Enter open    \u2191 / Esc back", "\u2190 \u2192 选择    \u2193 / 回车 打开    \u2191 / Esc 返回", "\u2190 \u2192 選擇    \u2193 / Enter 開啟    \u2191 / Esc 返回", "\u2190 \u2192 選択    \u2193 / Enter 決定    \u2191 / Esc 戻る", "\u2190 \u2192 선택    \u2193 / Enter 열기    \u2191 / Esc 뒤로"),
    ("misson.hints", "\u2190 \u2192 choose    \u2193 / Enter play    \u2191 / Esc back", "\u2190 \u2192 选择    \u2193 / 回车 开始    \u2191 / Esc 返回", "\u2190 \u2192 選擇    \u2193 / Enter 開始    \u2191 / Esc 返回", "\u2190 \u2192 選択    \u2193 / Enter プレイ    \u2191 / Esc 戻る", "\u2190 \u2192 선택    \u2193 / Enter 플레이    \u2191 / Esc 뒤로"),
    ("lan.hints", "\u2190 \u2192 choose a game or Join by address    Enter join    \u2191 / Esc back", "\u2190 \u2192 选择游戏或按地址加入    回车 加入    \u2191 / Esc 返回", "\u2190 \u2192 選擇遊戲或依位址加入    Enter 加入    \u2191 / Esc 返回", "\u2190 \u2192 ゲームかアドレスで参加を選択    Enter 参加    \u2191 / Esc 戻る", "\u2190 \u2192 게임 또는 주소로 참가 선택    Enter 참가    \u2191 / Esc 뒤로"),
    ("lan.hintsAddress", "\u2190 games    Enter open the address pad    \u2191 / Esc back", "\u2190 游戏列表    回车 打开地址键盘    \u2191 / Esc 返回", "\u2190 遊戲列表    Enter 開啟位址鍵盤    \u2191 / Esc 返回", "\u2190 ゲーム一覧    Enter アドレス入力を開く    \u2191 / Esc 戻る", "\u2190 게임 목록    Enter 주소 입력 열기    \u2191 / Esc 뒤로"),
    ("lan.hintsEmpty", "Enter open the address pad    \u2191 / Esc back", "回车 打开地址键盘    \u2191 / Esc 返回", "Enter 開啟位址鍵盤    \u2191 / Esc 返回", "Enter アドレス入力を開く    \u2191 / Esc 戻る", "Enter 주소 입력 열기    \u2191 / Esc 뒤로"),
    ("lan.padHints", "Arrows move    Enter press the key    Esc close the pad", "方向键 移动    回车 按下按键    Esc 关闭键盘", "方向鍵 移動    Enter 按下按鍵    Esc 關閉鍵盤", "矢印 移動    Enter キーを押す    Esc 入力を閉じる", "방향키 이동    Enter 키 누르기    Esc 입력 닫기"),
    ("lan.byAddress", "Join by address", "按地址加入", "依位址加入", "アドレスで参加", "주소로 참가"),
    ("lan.joining", "Looking for a game at {0}…", "正在查找 {0} 上的游戏…", "正在尋找 {0} 上的遊戲…", "{0} のゲームを探しています…", "{0}에서 게임을 찾는 중…"),
    ("lan.noAnswer", "No game answered at {0}.", "{0} 没有游戏响应。", "{0} 沒有遊戲回應。", "{0} からゲームの応答がありません。", "{0}에서 응답하는 게임이 없습니다."),
    ("lan.padDelete", "Delete", "删除", "刪除", "削除", "삭제"),
    ("lan.addressHint", "Host address, e.g. 192.168.1.20", "主机地址，例如 192.168.1.20", "主機位址，例如 192.168.1.20", "ホストのアドレス（例：192.168.1.20）", "호스트 주소 (예: 192.168.1.20)"),
    ("lan.badAddress", "Type an address like 192.168.1.20", "请输入类似 192.168.1.20 的地址", "請輸入類似 192.168.1.20 的位址", "192.168.1.20 のようなアドレスを入力してください", "192.168.1.20 같은 주소를 입력하세요"),
    ("lan.emptyHint",
     "Games hosted on the same network appear here (they announce on UDP port {0}). A firewall, Wi-Fi client isolation or a VPN can hide them: type the host's address below instead.",
     "同一网络中创建的游戏会显示在这里（它们通过 UDP 端口 {0} 广播）。防火墙、Wi-Fi 客户端隔离或 VPN 可能让它们无法显示：此时请在下方输入主机地址。",
     "同一網路中建立的遊戲會顯示在這裡（它們透過 UDP 連接埠 {0} 廣播）。防火牆、Wi-Fi 用戶端隔離或 VPN 可能讓它們無法顯示：此時請在下方輸入主機位址。",
     "同じネットワークで作成されたゲームがここに表示されます（UDP ポート {0} で告知）。ファイアウォール、Wi-Fi のクライアント分離、VPN によって見えないことがあります。その場合は下にホストのアドレスを入力してください。",
     "같은 네트워크에서 만든 게임이 여기에 표시됩니다 (UDP 포트 {0}로 알림). 방화벽, Wi-Fi 클라이언트 격리 또는 VPN 때문에 보이지 않을 수 있으니, 그럴 때는 아래에 호스트 주소를 입력하세요."),
    ("result.title", "Results", "比赛结果", "比賽結果", "リザルト", "결과"),
    ("result.newRecord", "New record!", "新纪录！", "新紀錄！", "新記録！", "신기록!"),
    ("result.share", "Share", "分享", "分享", "シェア", "공유"),
    ("settings.title", "Settings", "设置", "設定", "設定", "설정"),
    ("settings.language", "Language", "语言", "語言", "言語", "언어"),
    ("settings.music", "Music", "音乐", "音樂", "音楽", "음악"),
    ("settings.effects", "Sound Effects", "音效", "音效", "効果音", "효과음"),
    ("settings.back", "Back", "返回", "返回", "戻る", "뒤로"),
    ("lan.title", "LAN Games", "局域网游戏", "區域網路遊戲", "LANゲーム", "LAN 게임"),
    ("lan.searching", "Looking for games nearby…", "正在搜索附近的游戏…", "正在搜尋附近的遊戲…", "近くのゲームを探しています…", "주변 게임을 찾는 중…"),
    ("lan.refresh", "Refresh", "刷新", "重新整理", "更新", "새로고침"),
    ("lan.join", "Join", "加入", "加入", "参加", "참가"),
    ("lan.waiting", "Waiting for players…", "等待玩家加入…", "等待玩家加入…", "プレイヤーを待っています…", "플레이어를 기다리는 중…"),
    ("lan.players", "Players: {0}", "玩家：{0}", "玩家：{0}", "プレイヤー：{0}", "플레이어: {0}"),
    ("ad.title", "Advertisement", "广告", "廣告", "広告", "광고"),
    ("ad.skip", "Skip", "跳过", "略過", "スキップ", "건너뛰기"),
    ("ad.close", "Close", "关闭", "關閉", "閉じる", "닫기"),
    ("ad.tagline", "One button. Bump them all off!", "一个按键，把对手统统撞下去！", "一個按鍵，把對手通通撞下去！", "ボタンひとつで、みんなを押し出せ！", "버튼 하나로 모두 밀어내세요!"),
    ("ad.countdown", "Reward in {0}s", "{0} 秒后获得奖励", "{0} 秒後獲得獎勵", "あと{0}秒で報酬", "{0}초 후 보상"),
    ("ad.done", "Reward earned!", "已获得奖励！", "已獲得獎勵！", "報酬を獲得しました！", "보상 획득!"),
    ("toplist.title", "Top Players", "高手榜", "高手榜", "トッププレイヤー", "상위 플레이어"),
    ("achievements.title", "Achievements", "成就", "成就", "実績", "업적"),
]


def main():
    keys = [row[0] for row in T]
    dup = {k for k in keys if keys.count(k) > 1}
    if dup:
        sys.exit("repeated keys: %s" % ", ".join(sorted(dup)))
    for row in T:
        if len(row) != 1 + len(LANGS) or any(not t for t in row[1:]):
            sys.exit("incomplete row: %s" % row[0])
    doc = {"languages": {}}
    for i, code in enumerate(LANGS):
        doc["languages"][code] = [{"id": row[0], "text": row[1 + i]} for row in T]
    doc["languages"]["languageType"] = [{"id": c, "text": NAMES[c]} for c in LANGS]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Config", "LanguageData.json")
    # One text per line: easy to read and to review in a diff.
    lines = ['{', ' "languages": {']
    members = list(doc["languages"].items())
    for m, (code, items) in enumerate(members):
        lines.append('  %s: [' % json.dumps(code))
        for i, e in enumerate(items):
            sep = "," if i + 1 < len(items) else ""
            lines.append('   ' + json.dumps(e, ensure_ascii=False) + sep)
        lines.append('  ]' + ("," if m + 1 < len(members) else ""))
    lines += [' }', '}']
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
